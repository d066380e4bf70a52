/*
 * Draws bitmap fonts with Pango and cairo and describes them in XML. MakeList reads a font list,
 * calls Make for each line and writes out the XML and PNG that Make leaves in memory. Make
 * measures and draws each distinct character through one Layout, packs the glyph pictures and only
 * then builds the XML, since the positions come from the packing. A Layout holds one text at a
 * time, so each measurement is about the text set last. TextCharacters gathers the characters
 * beyond ASCII that content files use.
 */
#include "FontMaker.h"

#include <pango/pangocairo.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ContentError.h"
#include "SourceNode.h"
#include "orvex/export/TexturePacker.h"
#include "platform/display/PixelData.h"
#include "platform/display/TextBox.h"

namespace tulvane::content {

using platform::display::PixelData;

namespace {

// The characters of a UTF-8 text, each with its code point.
std::vector<std::pair<std::uint32_t, std::string>> Characters(const std::string& text) {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: below 0x80 one byte, top bits 110 two, 1110 three,
        // anything else four. For "é" (C3 A9), 0xC3 >> 5 is 6, so it takes two bytes.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. 0xC3 gives 3, and adding the low six bits of A9 gives (3 << 6) | 0x29 =
        // 0xE9, code point 233.
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        // The bound on i + k keeps a sequence cut off by the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.emplace_back(cp, text.substr(i, n));
        i += n;
    }
    return out;
}

// Adds the code points of a UTF-8 text beyond printable ASCII to the set.
void AddBeyondAscii(const std::string& text, std::map<std::uint32_t, std::string>& out) {
    // emplace leaves an existing entry alone, so each character is kept once, and the map holds
    // them in code-point order.
    for (const auto& [id, utf8] : Characters(text))
        if (id > 126) out.emplace(id, utf8);
}

// Walks the tree depth first. Attribute values, text and CDATA count; element names, comments and
// processing instructions do not.
void AddXmlTexts(const pugi::xml_node& node, std::map<std::uint32_t, std::string>& out) {
    for (const pugi::xml_attribute a : node.attributes()) AddBeyondAscii(a.value(), out);
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            AddBeyondAscii(child.value(), out);
        else if (child.type() == pugi::node_element)
            AddXmlTexts(child, out);
    }
}

// Takes every word of a node, whatever its role on the line, then those of its children at any
// depth.
void AddSourceWords(const std::vector<SourceNode>& nodes,
                    std::map<std::uint32_t, std::string>& out) {
    for (const SourceNode& node : nodes) {
        for (const std::string& w : node.words) AddBeyondAscii(w, out);
        AddSourceWords(node.children, out);
    }
}

// One Pango layout set to a font, used both to measure and to draw, so that the figures in the XML
// match the pixels. Copying is off because two owners would release the same layout twice.
class Layout {
public:
    explicit Layout(const FontMaker::Font& font)
        : layout_(pango_layout_new(platform::display::TextBox::SharedContext())) {
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, font.face.c_str());
        // An absolute size is in device units, here pixels; the plain size would be in points and
        // depend on the resolution. Pango counts in fractions of 1/PANGO_SCALE, hence the factor.
        pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
        if (font.bold) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
        pango_layout_set_font_description(layout_, desc);
        pango_font_description_free(desc);
    }
    ~Layout() { g_object_unref(layout_); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void set(const std::string& text) { pango_layout_set_text(layout_, text.c_str(), -1); }
    // Ink and logical rectangles in pixels (the ink rounded out to whole pixels).
    void extents(PangoRectangle& ink, PangoRectangle& logical) {
        pango_layout_get_pixel_extents(layout_, &ink, &logical);
    }
    // Keeps fractions of a pixel, unlike extents(), so that kerning can be worked out before
    // anything is rounded.
    double advance() {
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        return double(logical.width) / PANGO_SCALE;
    }
    // Distance from the top of the layout to its first baseline; the integer division drops the
    // fraction.
    int baseline() { return pango_layout_get_baseline(layout_) / PANGO_SCALE; }
    PangoLayout* get() { return layout_; }

private:
    PangoLayout* layout_;
};

// A measured character. `pixels` stays null when it leaves no ink, as a blank does, and the XML
// then gives it an empty rectangle and its advance. x and y are known only after packing.
struct Glyph {
    std::uint32_t id;
    PangoRectangle ink, logical;
    std::shared_ptr<PixelData> pixels;
    int x = 0, y = 0;
};

}  // namespace

// `made` is left alone when the glyphs do not fit one page; a failed PNG encoding returns false
// with the XML already set.
bool FontMaker::Make(const Font& font, const std::string& pageFile, Made& made,
                     std::string& error) {
    std::string text;
    for (char c = 32; c < 127; ++c) text += c;
    text += font.extra;
    Layout layout(font);
    std::vector<Glyph> glyphs;
    std::map<std::uint32_t, double> advances;
    const auto chars = Characters(text);
    for (const auto& [id, utf8] : chars) {
        // The extras may repeat a character or name an ASCII one; the first occurrence is drawn
        // and later ones are skipped.
        if (advances.count(id)) continue;
        Glyph g{id, {}, {}, nullptr};
        layout.set(utf8);
        layout.extents(g.ink, g.logical);
        advances[id] = layout.advance();
        if (g.ink.width > 0 && g.ink.height > 0) {
            g.pixels = std::make_shared<PixelData>(g.ink.width, g.ink.height, true, 0);
            cairo_t* cr = cairo_create(g.pixels->surface());
            cairo_set_source_rgb(cr, 1, 1, 1);
            // Ink need not begin at the layout's origin, and ink.x is negative for a glyph that
            // reaches left of it. Moving by the negated offset puts the ink's top left corner at
            // pixel 0,0; the offset itself goes into xoffset and yoffset.
            cairo_move_to(cr, -g.ink.x, -g.ink.y);
            pango_cairo_show_layout(cr, layout.get());
            cairo_destroy(cr);
            cairo_surface_mark_dirty(g.pixels->surface());
            g.pixels->changed();
        }
        glyphs.push_back(std::move(g));
    }
    // Largest first, one transparent pixel between glyphs.
    std::vector<std::size_t> order(glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Each drawn glyph asks for one column and one row more than its ink, which makes the gap: 7x9
    // of ink counts as 8x10, area 80. Characters without ink count 0 and go last.
    auto area = [&](std::size_t i) {
        return glyphs[i].pixels ? (glyphs[i].ink.width + 1) * (glyphs[i].ink.height + 1) : 0;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t l, std::size_t r) { return area(l) > area(r); });
    // A character without ink still asks for a 1x1 place, so that `sizes`, the places and `order`
    // share their indices.
    std::vector<orvex::TexturePacker::Size> sizes;
    for (std::size_t i : order)
        sizes.push_back(glyphs[i].pixels ? orvex::TexturePacker::Size{glyphs[i].ink.width + 1,
                                                                      glyphs[i].ink.height + 1}
                                         : orvex::TexturePacker::Size{1, 1});
    const auto arranged = orvex::TexturePacker::Arrange(sizes);
    if (arranged.atlases.size() != 1) {
        error =
            "the glyphs of " + font.face + " " + std::to_string(font.size) + " do not fit one page";
        return false;
    }
    PixelData page(std::max(1, arranged.atlases[0].width), std::max(1, arranged.atlases[0].height),
                   true, 0);
    // places[k] answers sizes[k], which belongs to glyph order[k] and not to glyph k.
    for (std::size_t k = 0; k < order.size(); ++k) {
        Glyph& g = glyphs[order[k]];
        g.x = arranged.places[k].x;
        g.y = arranged.places[k].y;
        if (g.pixels)
            page.copyPixels(*g.pixels,
                            {0, 0, double(g.pixels->width()), double(g.pixels->height())},
                            {double(g.x), double(g.y)});
    }
    // Line height and baseline are taken from a text with a capital and a descender. It has to be
    // set before both are read, as the layout still holds the last character drawn.
    layout.set("Ag");
    PangoRectangle ink, logical;
    layout.extents(ink, logical);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("font");
    pugi::xml_node info = root.append_child("info");
    info.append_attribute("face").set_value(font.face.c_str());
    info.append_attribute("size").set_value(font.size);
    pugi::xml_node common = root.append_child("common");
    common.append_attribute("lineHeight").set_value(logical.height);
    common.append_attribute("base").set_value(layout.baseline());
    common.append_attribute("scaleW").set_value(page.width());
    common.append_attribute("scaleH").set_value(page.height());
    common.append_attribute("pages").set_value(1);
    pugi::xml_node p = root.append_child("pages").append_child("page");
    p.append_attribute("id").set_value(0);
    p.append_attribute("file").set_value(pageFile.c_str());
    pugi::xml_node list = root.append_child("chars");
    list.append_attribute("count").set_value(glyphs.size());
    for (const Glyph& g : glyphs) {
        pugi::xml_node c = list.append_child("char");
        c.append_attribute("id").set_value(g.id);
        c.append_attribute("x").set_value(g.pixels ? g.x : 0);
        c.append_attribute("y").set_value(g.pixels ? g.y : 0);
        c.append_attribute("width").set_value(g.pixels ? g.ink.width : 0);
        c.append_attribute("height").set_value(g.pixels ? g.ink.height : 0);
        c.append_attribute("xoffset").set_value(g.pixels ? g.ink.x : 0);
        c.append_attribute("yoffset").set_value(g.pixels ? g.ink.y : 0);
        c.append_attribute("xadvance").set_value(static_cast<int>(std::lround(advances[g.id])));
        c.append_attribute("page").set_value(0);
    }
    pugi::xml_node kernings = root.append_child("kernings");
    std::map<std::uint32_t, std::string> utf8;
    for (const auto& [id, s] : chars) utf8[id] = s;
    // Each ordered pair is laid out, so the work grows with the square of the character count: the
    // 95 ASCII characters alone make 9025 layouts.
    for (const auto& [first, a] : utf8)
        for (const auto& [second, b] : utf8) {
            layout.set(a + b);
            // With advances of 7.4 and 6.9 and a pair measuring 13.2, the difference is -1.1 and
            // the amount -1. A difference below half a pixel rounds to 0 and gets no entry.
            const long amount = std::lround(layout.advance() - advances[first] - advances[second]);
            if (amount == 0) continue;
            pugi::xml_node k = kernings.append_child("kerning");
            k.append_attribute("first").set_value(first);
            k.append_attribute("second").set_value(second);
            k.append_attribute("amount").set_value(amount);
        }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    made.xml = out.str();
    return page.encodePng(made.png, error);
}

std::string FontMaker::TextCharacters(const std::string& text, const std::string& file) {
    std::map<std::uint32_t, std::string> found;
    // The suffix test is case-sensitive; a file with any other ending is read as a content source.
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".xml") == 0) {
        pugi::xml_document doc;
        const auto parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed)
            throw ContentError(file, 1, "",
                               std::string("not well-formed XML: ") + parsed.description());
        AddXmlTexts(doc, found);
    } else {
        AddSourceWords(SourceReader::Read(text, file), found);
    }
    std::string out;
    for (const auto& [id, utf8] : found) out += utf8;
    return out;
}

bool FontMaker::MakeList(const std::string& text, const std::string& file,
                         const std::string& outFolder, std::string& error,
                         const std::string& texts) {
    try {
        for (const SourceNode& line : SourceReader::Read(text, file)) {
            Font font;
            font.face = line.words[0];
            // The digits-only test comes before stoi, which would accept "12px" as 12.
            if (line.words.size() < 2 ||
                line.words[1].find_first_not_of("0123456789") != std::string::npos)
                throw ContentError(file, line.line, "", "a font line is FACE SIZE [bold] [EXTRA]");
            font.size = std::stoi(line.words[1]);
            for (std::size_t i = 2; i < line.words.size(); ++i) {
                // "bold" is recognised anywhere after the size; other words are joined without the
                // blanks between them.
                if (line.words[i] == "bold")
                    font.bold = true;
                else
                    font.extra += line.words[i];
            }
            font.extra += texts;
            if (font.size < 4 || font.size > 200)
                throw ContentError(file, line.line, "", "a font size is 4 to 200 pixels");
            // The face becomes part of the file names, so separators and a leading dot are refused
            // before anything is written for this font.
            if (font.face.find_first_of("/\\") != std::string::npos || font.face[0] == '.')
                throw ContentError(file, line.line, "", "a face name names no folder");
            // "DejaVu Sans" at 12 gives DejaVuSans_12 for the .fnt file, the .png file and the
            // page name inside the XML alike.
            std::string stem;
            for (char c : font.face)
                if (c != ' ') stem += c;
            stem += "_" + std::to_string(font.size);
            Made made;
            // Nothing is written until Make succeeds, so a failing font adds no files of its own;
            // those of earlier lines stay.
            if (!Make(font, stem + ".png", made, error)) {
                error = file + ":" + std::to_string(line.line) + ": " + error;
                return false;
            }
            std::filesystem::create_directories(outFolder);
            std::ofstream(std::filesystem::path(outFolder) / (stem + ".fnt"), std::ios::binary)
                << made.xml;
            std::ofstream(std::filesystem::path(outFolder) / (stem + ".png"), std::ios::binary)
                << made.png;
        }
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace tulvane::content
