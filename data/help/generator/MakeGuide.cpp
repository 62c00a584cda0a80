// Lays the help pages out as the printed user guide: the index's introduction, then every
// page it links to, in its order, on A4 pages.
#include "data/help/GuideText.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kPageWidth = 595.0; // A4 in points
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 60.0;
constexpr double kKeyColumn = 110.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Guide {
public:
    explicit Guide(const fs::path& file)
        : m_surface(cairo_pdf_surface_create(file.c_str(), kPageWidth, kPageHeight)),
          m_cr(cairo_create(m_surface)) {
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE,
                                       "ORVEN Studio User Guide");
    }
    ~Guide() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Guide(const Guide&) = delete;
    Guide& operator=(const Guide&) = delete;

    bool ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }

    void add(const GuideBlock& block, bool newTopic) {
        // A topic starts on a new sheet when little of this one is left.
        if (newTopic && m_y > kPageHeight * 0.6)
            newPage();
        switch (block.kind) {
        case GuideBlock::Kind::Title:
            text(block.markup, "Open Sans Bold 20", kMargin, kTextWidth, 0.78, 0.39, 0.0, 14);
            break;
        case GuideBlock::Kind::Heading:
            m_y += 6;
            text(block.markup, "Open Sans Bold 13", kMargin, kTextWidth, 0.2, 0.2, 0.2, 6);
            break;
        case GuideBlock::Kind::Paragraph:
            text(block.markup, "Open Sans 10.5", kMargin, kTextWidth, 0.13, 0.13, 0.13, 8);
            break;
        case GuideBlock::Kind::Item:
            text("\u2022  " + block.markup, "Open Sans 10.5", kMargin + 12, kTextWidth - 12, 0.13,
                 0.13, 0.13, 4);
            break;
        case GuideBlock::Kind::Row: {
            const double top = m_y;
            text(block.markup, "Open Sans Bold 10.5", kMargin, kKeyColumn - 8, 0.13, 0.13, 0.13, 0);
            const double keyBottom = m_y;
            m_y = top;
            text(block.second, "Open Sans 10.5", kMargin + kKeyColumn, kTextWidth - kKeyColumn,
                 0.13, 0.13, 0.13, 0);
            m_y = std::max(m_y, keyBottom) + 3;
            break;
        }
        }
    }

    void finish() { cairo_show_page(m_cr); }

private:
    void newPage() {
        cairo_show_page(m_cr);
        m_y = kMargin;
    }

    void text(const std::string& markup, const char* font, double x, double width, double r,
              double g, double b, double spaceAfter) {
        PangoLayout* layout = pango_cairo_create_layout(m_cr);
        PangoFontDescription* description = pango_font_description_from_string(font);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_markup(layout, markup.c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        const double height = static_cast<double>(h) / PANGO_SCALE;
        if (m_y + height > kPageHeight - kMargin)
            newPage();
        cairo_set_source_rgb(m_cr, r, g, b);
        cairo_move_to(m_cr, x, m_y);
        pango_cairo_show_layout(m_cr, layout);
        g_object_unref(layout);
        m_y += height + spaceAfter;
    }

    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    double m_y = kMargin;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAGES-FOLDER GUIDE.pdf\n", argv[0]);
        return 2;
    }
    const fs::path pages = argv[1];
    const fs::path target = argv[2];
    const fs::path part = target.string() + ".part";
    const std::string index = readFile(pages / "index.html");
    {
        Guide guide(part);
        if (!guide.ok()) {
            std::fprintf(stderr, "cannot write %s\n", part.c_str());
            return 1;
        }
        // The index's own lists are the contents: only its title and introduction are printed.
        for (GuideBlock block : readGuideBlocks(index)) {
            if (block.kind == GuideBlock::Kind::Title)
                block.markup = "ORVEN Studio User Guide";
            if (block.kind == GuideBlock::Kind::Title || block.kind == GuideBlock::Kind::Paragraph)
                guide.add(block, false);
        }
        for (const std::string& page : linkedPages(index)) {
            const std::string html = readFile(pages / page);
            if (html.empty()) {
                std::fprintf(stderr, "the index links to %s, which is missing\n", page.c_str());
                return 1;
            }
            bool first = true;
            for (const GuideBlock& block : readGuideBlocks(html)) {
                guide.add(block, first);
                first = false;
            }
        }
        guide.finish();
    }
    std::error_code error;
    fs::rename(part, target, error);
    return error ? 1 : 0;
}
