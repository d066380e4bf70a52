/*
 * Builds a pugixml tree from a ClipDocument and returns it as indented UTF-8 text. Write() makes
 * the root, sends each object through WriteObject() in index order and ends with the atlas keys;
 * WriteObject() leaves frames, scenes and type-specific attributes to their own functions. What is
 * left out is chosen to match what ClipDataReader assumes for a missing value, so a change to an
 * omission here needs the same change there. The encoding is not recorded in the text, so the
 * reader has to be given the same one.
 */
#include "orvex/clipdata/ClipDataWriter.h"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

#include "orvex/ClipNumbers.h"

namespace tulvane::orvex {

using platform::gpu::GpuMatrix;

namespace {

// A pugixml node is a light handle, so passing it by value still changes the tree. Here and in the
// setters below the attribute is appended without looking for an existing one, so each name may be
// set once per node.
void SetReal(pugi::xml_node node, const char* name, double value) {
    node.append_attribute(name).set_value(ClipNumbers::Shortest(value).c_str());
}

// Takes long long so that a 32-bit unsigned colour fits as well as an int: 0xFFFFFFFF is written
// as 4294967295.
void SetWhole(pugi::xml_node node, const char* name, long long value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// The text goes in raw; pugixml escapes markup characters when the tree is saved.
void SetText(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

void SetFixed(pugi::xml_node node, const char* name, double value, int decimals) {
    node.append_attribute(name).set_value(ClipNumbers::Fixed(value, decimals).c_str());
}

// Alpha is an element with text, not an attribute, to suit realText() in the reader.
void WriteAlpha(pugi::xml_node node, double alpha) {
    node.append_child("alpha").text().set(ClipNumbers::Shortest(alpha).c_str());
}

// Writes all six components, zeros included, since the reader's full form takes a missing one as
// 0.
void WriteMatrix(pugi::xml_node t, const GpuMatrix& m, int decimals) {
    SetFixed(t, "a", m.a, decimals);
    SetFixed(t, "b", m.b, decimals);
    SetFixed(t, "c", m.c, decimals);
    SetFixed(t, "d", m.d, decimals);
    SetFixed(t, "tx", m.tx, decimals);
    SetFixed(t, "ty", m.ty, decimals);
}

// Under the full encoding each child stands alone. Under the delta encoding only components that
// differ from the object's last written ones go out, and an object absent for some frames is
// compared with its last appearance.
void WriteFrames(pugi::xml_node o, const ClipObjectDef& def, std::size_t objectCount,
                 ClipDocument::Encoding encoding) {
    pugi::xml_node frames = o.append_child("frames");
    // The last value written for each object, compared unrounded.
    std::vector<GpuMatrix> written(objectCount);
    for (const auto& frame : def.frames) {
        pugi::xml_node f = frames.append_child("frame");
        for (const auto& child : frame) {
            pugi::xml_node c = f.append_child("child");
            SetWhole(c, "object", child.object);
            SetText(c, "name", child.name);
            // Alpha is not carried between frames in either encoding, so each frame with a value
            // other than 1 states it again.
            if (child.alpha != 1) WriteAlpha(c, child.alpha);
            const GpuMatrix& m = child.matrix;
            if (encoding == ClipDocument::Encoding::Full) {
                if (m != GpuMatrix::Identity()) WriteMatrix(c.append_child("transform"), m, 5);
                continue;
            }
            // Only the delta path uses the index on the table, so it is tested here, after the
            // full path has moved on.
            if (child.object < 0 || static_cast<std::size_t>(child.object) >= objectCount)
                throw std::invalid_argument("a frame child of no object");
            // Entries begin as default matrices, just as the reader's state does, so a first frame
            // can leave out whatever equals the default.
            GpuMatrix& last = written[static_cast<std::size_t>(child.object)];
            const std::pair<const char*, double GpuMatrix::*> parts[] = {
                {"a", &GpuMatrix::a}, {"b", &GpuMatrix::b},   {"c", &GpuMatrix::c},
                {"d", &GpuMatrix::d}, {"tx", &GpuMatrix::tx}, {"ty", &GpuMatrix::ty}};
            // Created at the first difference. A child that has not moved gets no transform
            // element, which the reader takes as "unchanged"; going from tx 10 to 12 writes tx
            // alone.
            pugi::xml_node t;
            for (const auto& [name, part] : parts) {
                if (m.*part == last.*part) continue;
                if (!t) t = c.append_child("transform");
                // The new value itself is written, not the difference, so rounding errors do not
                // add up over the frames.
                SetFixed(t, name, m.*part, 3);
                last.*part = m.*part;
            }
        }
    }
}

void WriteScenes(pugi::xml_node o, const ClipObjectDef& def) {
    pugi::xml_node scenes = o.append_child("scenes");
    for (const auto& scene : def.scenes) {
        pugi::xml_node s = scenes.append_child("scene");
        SetText(s, "name", scene.name);
        SetWhole(s, "numFrames", scene.numFrames);
        std::string stops;
        // Stops 3 and 12 become "3,12"; no stops give an empty text, which the reader takes as
        // none.
        for (std::size_t i = 0; i < scene.stops.size(); ++i)
            stops += (i ? "," : "") + std::to_string(scene.stops[i]);
        SetText(s, "stops", stops);
        for (const auto& label : scene.labels) {
            pugi::xml_node l = s.append_child("label");
            SetText(l, "name", label.name);
            SetWhole(l, "frame", label.frame);
        }
    }
}

// Shared by text fields and kit text inputs. Their filters are child elements and are written by
// WriteObject().
void WriteTextField(pugi::xml_node o, const ClipObjectDef& def) {
    SetReal(o, "width", def.width);
    SetReal(o, "height", def.height);
    SetText(o, "text", def.text);
    SetText(o, "font", def.font);
    SetReal(o, "size", def.size);
    SetWhole(o, "color", def.color);
    SetText(o, "align", def.align);
}

void WriteTypeAttributes(pugi::xml_node o, const ClipObjectDef& def) {
    switch (def.type) {
        case ClipObjectType::AlignSprite:
            // Empty texts are left out, as the reader gives an empty text for a missing attribute.
            if (!def.halign.empty()) SetText(o, "halign", def.halign);
            if (!def.valign.empty()) SetText(o, "valign", def.valign);
            if (!def.stagescale.empty()) SetText(o, "stagescale", def.stagescale);
            return;
        case ClipObjectType::ImageHolder:
            SetReal(o, "width", def.width);
            SetReal(o, "height", def.height);
            return;
        case ClipObjectType::Quad:
            // Zero is left out because a missing number reads as 0. A fraction is dropped: 10.7 is
            // written as 10.
            if (def.width != 0) SetWhole(o, "width", ClipNumbers::Whole(def.width));
            if (def.height != 0) SetWhole(o, "height", ClipNumbers::Whole(def.height));
            SetWhole(o, "color", def.color);
            return;
        case ClipObjectType::TextField:
            WriteTextField(o, def);
            return;
        case ClipObjectType::Kit:
            // The only case that goes on to the switch over kit types.
            break;
        default:
            return;
    }
    switch (def.kit) {
        case ClipKitType::TextInput:
            WriteTextField(o, def);
            return;
        case ClipKitType::TogglePanel:
            SetText(o, "direction", def.direction);
            SetText(o, "stationaryToggle", def.stationaryToggle ? "true" : "false");
            return;
        case ClipKitType::ScrollList:
            SetReal(o, "width", def.width);
            SetReal(o, "height", def.height);
            SetText(o, "direction", def.direction);
            // Tests presence, not content: an empty panelClass is still written, so it does not
            // come back as nullopt.
            if (def.panelClass) SetText(o, "panelClass", *def.panelClass);
            if (def.gap != 0) SetReal(o, "gap", def.gap);
            if (def.hgap != 0) SetReal(o, "hgap", def.hgap);
            if (def.vgap != 0) SetReal(o, "vgap", def.vgap);
            if (def.paging) SetText(o, "paging", *def.paging);
            return;
        case ClipKitType::ScrollText:
            SetReal(o, "width", def.width);
            SetReal(o, "height", def.height);
            SetText(o, "direction", def.direction);
            SetText(o, "barDisplayMode", def.barDisplayMode);
            return;
        case ClipKitType::Scale9:
            SetReal(o, "gridX", def.gridX);
            SetReal(o, "gridY", def.gridY);
            SetReal(o, "gridW", def.gridW);
            SetReal(o, "gridH", def.gridH);
            return;
        default:
            return;
    }
}

// Element order is free as far as the reader goes, since it looks children up by name. The object
// count only sizes the table in WriteFrames().
void WriteObject(pugi::xml_node objects, const ClipObjectDef& def, std::size_t objectCount,
                 ClipDocument::Encoding encoding) {
    pugi::xml_node o = objects.append_child("object");
    SetText(o, "useMap", def.useMap ? "true" : "false");
    SetText(o, "name", def.name);
    SetText(o, "mappedName", def.mappedName);
    SetText(o, "type", std::string(ClipObjectTypes::Name(def.type)));
    if (def.type == ClipObjectType::Kit)
        SetText(o, "subtype", std::string(ClipObjectTypes::Name(def.kit)));
    WriteTypeAttributes(o, def);
    // Here alpha is optional, so a set value of 1 is written too, unlike on frames.
    if (def.alpha) WriteAlpha(o, *def.alpha);
    // Objects use the full form with 5 decimals under both encodings, because the reader reads
    // them that way whatever encoding it is given.
    if (def.transform) WriteMatrix(o.append_child("transform"), *def.transform, 5);
    if (def.position) {
        pugi::xml_node p = o.append_child("position");
        SetWhole(p, "x", def.position->x);
        SetWhole(p, "y", def.position->y);
    }
    if (!def.filters.empty()) {
        pugi::xml_node filters = o.append_child("filters");
        for (const auto& data : def.filters) SetText(filters.append_child("filter"), "data", data);
    }
    if (!def.children.empty()) {
        pugi::xml_node children = o.append_child("children");
        for (const auto& child : def.children) {
            pugi::xml_node c = children.append_child("child");
            SetWhole(c, "object", child.object);
            SetText(c, "name", child.name);
        }
    }
    // Both elements are written even when empty, as the reader fails on a timeline object that
    // lacks either.
    if (def.hasTimeline()) {
        WriteFrames(o, def, objectCount, encoding);
        WriteScenes(o, def);
    }
    if (def.texture) {
        pugi::xml_node t = o.append_child("texture");
        SetWhole(t, "atlas", def.texture->atlas);
        SetText(t, "region", def.texture->region);
    }
}

}  // namespace

std::string ClipDataWriter::Write(const ClipDocument& doc, ClipDocument::Encoding encoding) {
    pugi::xml_document dom;
    pugi::xml_node root = dom.append_child("clipData");
    SetText(root, "version", doc.version);
    SetReal(root, "frameRate", doc.frameRate);
    SetText(root, "name", doc.name);
    pugi::xml_node objects = root.append_child("objects");
    // Objects refer to each other by position in this list, so the order must be kept.
    for (const auto& def : doc.objects) WriteObject(objects, def, doc.objects.size(), encoding);
    // Written even without keys, since the reader requires the element; key order gives the atlas
    // indices that textures use.
    pugi::xml_node atlases = root.append_child("atlases");
    for (const auto& key : doc.atlases) SetText(atlases.append_child("atlas"), "atlasKey", key);
    std::ostringstream out;
    dom.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace tulvane::orvex
