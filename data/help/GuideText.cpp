#include "data/help/GuideText.h"

#include <algorithm>

namespace {

// The element from at, when html holds "<tag ...>...</tag>" there: its attributes and body.
struct Element {
    std::string tag, attributes, body;
    std::size_t end = std::string::npos;
};

Element elementAt(const std::string& html, std::size_t at) {
    Element e;
    const std::size_t nameEnd = html.find_first_of(" \t\n>", at + 1);
    const std::size_t open = html.find('>', at);
    if (nameEnd == std::string::npos || open == std::string::npos)
        return e;
    e.tag = html.substr(at + 1, nameEnd - at - 1);
    e.attributes = html.substr(nameEnd, open - nameEnd);
    const std::size_t close = html.find("</" + e.tag + ">", open);
    if (close == std::string::npos)
        return e;
    e.body = html.substr(open + 1, close - open - 1);
    e.end = close + e.tag.size() + 3;
    return e;
}

// Links become their text; bold and italics stay, as Pango reads them.
std::string inlineMarkup(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        const bool link = text.compare(i, 3, "<a ") == 0 || text.compare(i, 4, "</a>") == 0;
        if (link) {
            const std::size_t close = text.find('>', i);
            i = close == std::string::npos ? text.size() : close + 1;
        } else {
            result += text[i++];
        }
    }
    return result;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t at = row.find("<t"); at != std::string::npos; at = row.find("<t", at + 1)) {
        const Element cell = elementAt(row, at);
        if ((cell.tag == "td" || cell.tag == "th") && cell.end != std::string::npos)
            cells.push_back(inlineMarkup(cell.body));
    }
    return cells;
}

} // namespace

std::vector<GuideBlock> readGuideBlocks(const std::string& html) {
    using Kind = GuideBlock::Kind;
    std::vector<GuideBlock> blocks;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const Element e = elementAt(html, at);
        Kind kind;
        if (e.tag == "h1")
            kind = Kind::Title;
        else if (e.tag == "h2")
            kind = Kind::Heading;
        else if (e.tag == "p")
            kind = Kind::Paragraph;
        else if (e.tag == "li")
            kind = Kind::Item;
        else if (e.tag == "tr")
            kind = Kind::Row;
        else
            continue;
        if (e.end == std::string::npos)
            continue;
        at = e.end - 1;
        if (e.attributes.find("back") != std::string::npos)
            continue;
        GuideBlock block;
        block.kind = kind;
        if (kind == Kind::Row) {
            const std::vector<std::string> cells = cellsOf(e.body);
            if (cells.empty())
                continue;
            block.markup = cells[0];
            if (cells.size() > 1)
                block.second = cells[1];
        } else {
            block.markup = inlineMarkup(e.body);
        }
        blocks.push_back(block);
    }
    return blocks;
}

std::vector<std::string> linkedPages(const std::string& html) {
    static const std::string kHref = "<a href=\"";
    std::vector<std::string> pages;
    for (std::size_t at = html.find(kHref); at != std::string::npos;
         at = html.find(kHref, at + 1)) {
        const std::size_t start = at + kHref.size();
        const std::size_t end = html.find_first_of("\"#", start);
        if (end == std::string::npos)
            break;
        const std::string page = html.substr(start, end - start);
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    }
    return pages;
}
