#!/usr/bin/env bash
# Fails when a C++ source of the checkout differs from what clang-format makes of it with the
# repository's .clang-format, and names the files. Fix them with clang-format -i.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked sources and new ones not yet added; ignored ones (build trees) never.
  mapfile -d '' sources < <(git ls-files -z -co --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -d '' sources < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
existing=()
for source in "${sources[@]}"; do
  [[ -f "$source" ]] && existing+=("$source")
done
[[ ${#existing[@]} -eq 0 ]] && exit 0
report=$(printf '%s\0' "${existing[@]}" |
           xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) && exit 0
echo "These sources differ from .clang-format (run clang-format -i on them):"
grep -o '^[^:]*\.\(cpp\|h\):' <<<"$report" | tr -d ':' | sort -u | sed 's/^/  /'
exit 1
