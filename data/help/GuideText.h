#pragma once

#include <string>
#include <vector>

// The text of the help pages as the printed guide lays it out. The pages use a small part
// of HTML, one block element per line; inline bold and italics become Pango markup.
struct GuideBlock {
    enum class Kind { Title, Heading, Paragraph, Item, Row };
    Kind kind = Kind::Paragraph;
    std::string markup;
    std::string second; // a table row's second cell
};

// The blocks of one page, without its link back to the contents.
std::vector<GuideBlock> readGuideBlocks(const std::string& html);

// The pages (file names) that a page links to, in order, each once.
std::vector<std::string> linkedPages(const std::string& html);
