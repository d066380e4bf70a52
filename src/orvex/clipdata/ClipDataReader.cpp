/*
 * Turns clip-data XML into a ClipDocument, or throws as soon as something in it does not hold
 * together. Parse() loads the text with pugixml, takes the root attributes and atlas keys, then
 * counts the objects and builds them one by one through ReadObject(), which hands timelines to
 * ReadFrames() and ReadScenes() and the rest to ReadTypeAttributes(). A timeline is checked as
 * soon as its object is read, while placement and textures are checked once the whole document
 * stands. CheckPlacement() uses child indices as array positions without testing them, so the
 * range checks made while reading have to come first.
 */
#include "orvex/clipdata/ClipDataReader.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <unordered_set>

#include "framework/core/datatypes/Lang.h"
#include "orvex/ClipNumbers.h"
#include "orvex/clipdata/ClipDataError.h"

namespace tulvane::orvex {

using platform::gpu::GpuMatrix;

namespace {

// Reads the value forms of one object, naming it in errors.
class Fields {
public:
    explicit Fields(std::string where) : where_(std::move(where)) {}

    // Being noreturn, it lets callers go straight on to use the value they have just tested, as
    // number() does when it dereferences its optional.
    [[noreturn]] void fail(const std::string& what) const {
        throw ClipDataError(what + " in " + where_);
    }

    // Only an absent attribute gives 0. One that is present goes through number() whatever it
    // holds, so a bad text fails and is not taken for 0.
    double real(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute a = node.attribute(name);
        return a ? number(a.value(), name) : 0;
    }
    // For values held as element text, such as alpha. There is no default here: callers test that
    // the element exists first, and an element without text passes an empty string to number().
    double realText(const pugi::xml_node& node) const {
        return number(node.child_value(), node.name());
    }
    int whole(const pugi::xml_node& node, const char* name) const {
        return ClipNumbers::Whole(real(node, name));
    }
    // Does not go through whole(), whose int cannot hold a value with the top bit set: 4278190080
    // (0xFF000000) is above the largest 32-bit int.
    std::uint32_t colour(const pugi::xml_node& node, const char* name) const {
        return Lang::ToUint32(std::trunc(real(node, name)));
    }
    // pugixml gives an empty value for an absent attribute, so absence needs no test of its own
    // and reads as false.
    static bool flag(const pugi::xml_node& node, const char* name) {
        return std::string_view(node.attribute(name).value()) == "true";
    }
    static std::string text(const pugi::xml_node& node, const char* name) {
        return node.attribute(name).value();
    }
    // Keeps "absent" apart from "present but empty": panelClass="" gives an optional holding an
    // empty string, which the writer puts out again, while no attribute gives nullopt.
    static std::optional<std::string> optionalText(const pugi::xml_node& node, const char* name) {
        const pugi::xml_attribute a = node.attribute(name);
        if (!a) return std::nullopt;
        return std::string(a.value());
    }
    pugi::xml_node need(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_node child = node.child(name);
        if (!child) fail(std::string("no ") + name + " element");
        return child;
    }

private:
    // The name serves only the error text; it is the attribute's name, or the element's when
    // called from realText().
    double number(const char* text, const char* name) const {
        const auto value = ClipNumbers::Decimal(text);
        if (!value) fail(std::string("'") + text + "' is not a number (" + name + ")");
        return *value;
    }

    // Ends each message after " in ", for example "object 3" or "clipData".
    std::string where_;
};

// A component left out becomes 0, not its identity value: a transform with only tx would have a
// and d at 0 and flatten the object to nothing. Data read this way therefore has to carry all six.
GpuMatrix ReadFullMatrix(const Fields& f, const pugi::xml_node& t) {
    return GpuMatrix{f.real(t, "a"), f.real(t, "b"),  f.real(t, "c"),
                     f.real(t, "d"), f.real(t, "tx"), f.real(t, "ty")};
}

// Overwrites the components present.
void ReadDelta(const Fields& f, const pugi::xml_node& t, GpuMatrix& m) {
    // The pointers lead into the caller's matrix, so writing through them changes the carried
    // state itself.
    const std::pair<const char*, double*> parts[] = {{"a", &m.a}, {"b", &m.b},   {"c", &m.c},
                                                     {"d", &m.d}, {"tx", &m.tx}, {"ty", &m.ty}};
    // Presence is tested first because real() would turn a missing component into 0 and wipe out
    // the value carried from an earlier frame.
    for (const auto& [name, value] : parts)
        if (t.attribute(name)) *value = f.real(t, name);
}

// Appends one entry to def.frames per frame element, also for a frame without children, since
// CheckTimeline() compares their number with the scenes. Frames must be taken in document order,
// because under the delta encoding each builds on those before it.
void ReadFrames(const Fields& f, const pugi::xml_node& frames, std::size_t objectCount,
                ClipDocument::Encoding encoding, ClipObjectDef& def) {
    // The delta encoding carries each object's matrix through all frames, also across
    // frames where the object is absent.
    std::vector<GpuMatrix> state(objectCount);
    for (const pugi::xml_node frame : frames.children("frame")) {
        ClipObjectDef::Frame children;
        for (const pugi::xml_node c : frame.children("child")) {
            ClipObjectDef::FrameChild child;
            child.object = f.whole(c, "object");
            // Tested before the index is used on the state table below and, later, in
            // CheckPlacement(). The current frame is not yet in def.frames, so its size plus one
            // is this frame's number counted from 1.
            if (child.object < 0 || static_cast<std::size_t>(child.object) >= objectCount)
                f.fail("object index " + std::to_string(child.object) + " out of range on frame " +
                       std::to_string(def.frames.size() + 1));
            child.name = Fields::text(c, "name");
            // Unlike the matrix, alpha is not carried over: a child without the element gets the
            // default of FrameChild, whatever it had on the frame before.
            if (const pugi::xml_node a = c.child("alpha")) child.alpha = f.realText(a);
            const pugi::xml_node t = c.child("transform");
            const pugi::xml_node p = c.child("position");
            // In both encodings a transform wins over a position when a child has both.
            if (encoding == ClipDocument::Encoding::Delta) {
                // A reference, so that changes stay for the object's next appearance. With tx="10"
                // on frame 1, tx="12" on frame 2 and no transform on frame 3, the child gets tx
                // 10, 12 and 12.
                GpuMatrix& m = state[static_cast<std::size_t>(child.object)];
                if (t) {
                    ReadDelta(f, t, m);
                } else if (p) {
                    // Under the delta encoding a position names its parts tx and ty, may give just
                    // one and keeps fractions; under the full encoding it uses x and y as whole
                    // numbers.
                    if (p.attribute("tx")) m.tx = f.real(p, "tx");
                    if (p.attribute("ty")) m.ty = f.real(p, "ty");
                }
                // Runs also when the child has neither element: that means "unchanged", not
                // "identity".
                child.matrix = m;
            } else if (t) {
                // Under the full encoding each frame stands alone, and a child with neither
                // element keeps the default matrix of FrameChild.
                child.matrix = ReadFullMatrix(f, t);
            } else if (p) {
                child.matrix = GpuMatrix::Translation(f.whole(p, "x"), f.whole(p, "y"));
            }
            children.push_back(std::move(child));
        }
        def.frames.push_back(std::move(children));
    }
}

void ReadScenes(const Fields& f, const pugi::xml_node& scenes, ClipObjectDef& def) {
    for (const pugi::xml_node s : scenes.children("scene")) {
        ClipObjectDef::Scene scene;
        scene.name = Fields::text(s, "name");
        scene.numFrames = f.whole(s, "numFrames");
        const std::string stops = Fields::text(s, "stops");
        // An empty text means no stops. Without this test the loop, which takes at least one part,
        // would try to read a number from an empty string.
        if (!stops.empty()) {
            std::size_t start = 0;
            while (true) {
                const std::size_t comma = stops.find(',', start);
                // For "3,12" the first part is "3" (start 0, comma 1) and the second starts at 2.
                // No comma follows that one, so the length becomes huge and substr cuts it at the
                // end of the text, giving "12".
                const std::string part = stops.substr(start, comma - start);
                const auto n = ClipNumbers::Decimal(part);
                if (!n) f.fail("'" + stops + "' is not a list of frames (stops)");
                scene.stops.push_back(ClipNumbers::Whole(*n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        for (const pugi::xml_node l : s.children("label"))
            scene.labels.push_back(ClipLabel{Fields::text(l, "name"), f.whole(l, "frame")});
        def.scenes.push_back(std::move(scene));
    }
}

// Needs def.type, and for a kit def.kit, to be set already. Cases with their own attributes
// return; text fields and text inputs break out instead and share the block after the switch.
void ReadTypeAttributes(const Fields& f, const pugi::xml_node& o, ClipObjectDef& def) {
    switch (def.type) {
        case ClipObjectType::AlignSprite:
            def.halign = Fields::text(o, "halign");
            def.valign = Fields::text(o, "valign");
            def.stagescale = Fields::text(o, "stagescale");
            return;
        case ClipObjectType::ImageHolder:
            def.width = f.real(o, "width");
            def.height = f.real(o, "height");
            return;
        // Quad sizes are cut to whole numbers, unlike those of the other types; the writer does
        // the same.
        case ClipObjectType::Quad:
            def.width = f.whole(o, "width");
            def.height = f.whole(o, "height");
            def.color = f.colour(o, "color");
            return;
        case ClipObjectType::TextField:
            break;
        case ClipObjectType::Kit:
            switch (def.kit) {
                case ClipKitType::TextInput:
                    break;
                case ClipKitType::TogglePanel:
                    def.direction = Fields::text(o, "direction");
                    def.stationaryToggle = Fields::flag(o, "stationaryToggle");
                    return;
                case ClipKitType::ScrollList:
                    def.width = f.real(o, "width");
                    def.height = f.real(o, "height");
                    def.direction = Fields::text(o, "direction");
                    def.panelClass = Fields::optionalText(o, "panelClass");
                    def.gap = f.real(o, "gap");
                    def.hgap = f.real(o, "hgap");
                    def.vgap = f.real(o, "vgap");
                    def.paging = Fields::optionalText(o, "paging");
                    return;
                case ClipKitType::ScrollText:
                    def.width = f.real(o, "width");
                    def.height = f.real(o, "height");
                    def.direction = Fields::text(o, "direction");
                    def.barDisplayMode = Fields::text(o, "barDisplayMode");
                    return;
                case ClipKitType::Scale9:
                    def.gridX = f.real(o, "gridX");
                    def.gridY = f.real(o, "gridY");
                    def.gridW = f.real(o, "gridW");
                    def.gridH = f.real(o, "gridH");
                    return;
                default:
                    return;
            }
            // Reached only by TextInput, whose break leaves just the inner switch; this one leads
            // on to the shared text block.
            break;
        default:
            return;
    }
    // Text fields and text inputs.
    def.width = f.real(o, "width");
    def.height = f.real(o, "height");
    def.text = Fields::text(o, "text");
    def.font = Fields::text(o, "font");
    def.size = f.real(o, "size");
    def.color = f.colour(o, "color");
    def.align = Fields::text(o, "align");
    // Each filter's data is kept as raw text, in document order, and is not interpreted here.
    if (const pugi::xml_node filters = o.child("filters"))
        for (const pugi::xml_node filter : filters.children("filter"))
            def.filters.push_back(Fields::text(filter, "data"));
}

// Builds one object. The count of all objects is passed in because a child index may point to an
// object further on that has not been read yet.
ClipObjectDef ReadObject(const pugi::xml_node& o, std::size_t index, std::size_t objectCount,
                         ClipDocument::Encoding encoding) {
    const Fields f("object " + std::to_string(index));
    ClipObjectDef def;
    // Type and subtype are settled first, since ReadTypeAttributes() chooses by them. A subtype is
    // looked at only for a kit.
    const std::string type = Fields::text(o, "type");
    const auto found = ClipObjectTypes::Find(type);
    if (!found) throw ClipDataError("Unhandled object type: " + type);
    def.type = *found;
    if (def.type == ClipObjectType::Kit) {
        const std::string subtype = Fields::text(o, "subtype");
        const auto kit = ClipObjectTypes::FindKit(subtype);
        if (!kit) throw ClipDataError("Unhandled kit subtype: " + subtype);
        def.kit = *kit;
    }
    def.useMap = Fields::flag(o, "useMap");
    def.name = Fields::text(o, "name");
    def.mappedName = Fields::text(o, "mappedName");
    if (const pugi::xml_node a = o.child("alpha")) def.alpha = f.realText(a);
    // Transform and position are read independently and both kept, so they survive writing;
    // ClipObjectDef::placement() then prefers the transform.
    if (const pugi::xml_node t = o.child("transform")) def.transform = ReadFullMatrix(f, t);
    if (const pugi::xml_node p = o.child("position"))
        def.position = ClipObjectDef::Position{f.whole(p, "x"), f.whole(p, "y")};
    if (const pugi::xml_node children = o.child("children"))
        for (const pugi::xml_node c : children.children("child")) {
            const int child = f.whole(c, "object");
            if (child < 0 || static_cast<std::size_t>(child) >= objectCount)
                f.fail("object index " + std::to_string(child) + " out of range among children");
            def.children.push_back(ClipObjectDef::Child{child, Fields::text(c, "name")});
        }
    // Both elements are required once the object has a timeline, even if they turn out to be
    // empty.
    if (def.hasTimeline()) {
        ReadFrames(f, f.need(o, "frames"), objectCount, encoding, def);
        ReadScenes(f, f.need(o, "scenes"), def);
    }
    if (const pugi::xml_node t = o.child("texture"))
        def.texture = ClipObjectDef::Texture{f.whole(t, "atlas"), Fields::text(t, "region")};
    ReadTypeAttributes(f, o, def);
    return def;
}

void CheckTimeline(const ClipObjectDef& def, std::size_t index) {
    const Fields f("object " + std::to_string(index));
    if (def.frames.empty()) f.fail("a timeline without frames");
    // Wider than the int counts it adds up, so large scenes cannot overflow the sum.
    long long covered = 0;
    for (const auto& scene : def.scenes) {
        // Rejected before adding, as a negative count could make up for a surplus elsewhere: 10
        // and -2 would pass for 8 frames.
        if (scene.numFrames < 0) f.fail("scene '" + scene.name + "' with a negative frame count");
        covered += scene.numFrames;
        // Labels count from 1 within their own scene: in a scene of 10 frames, 1 to 10 pass and 0
        // and 11 fail. A scene of no frames can hold no label.
        for (const auto& label : scene.labels)
            if (label.frame < 1 || label.frame > scene.numFrames)
                f.fail("label '" + label.name + "' on frame " + std::to_string(label.frame) +
                       " outside scene '" + scene.name + "'");
    }
    // Scenes of 10 and 5 frames need exactly 15 frames. A timeline without scenes fails here too,
    // as it has at least one frame.
    if (covered != static_cast<long long>(def.frames.size()))
        f.fail("scenes of " + std::to_string(covered) + " frames on a timeline of " +
               std::to_string(def.frames.size()));
}

// Every object is placed by one container at most, never twice in it, and no object
// holds itself however deep: the objects form a forest under their containers.
void CheckPlacement(const ClipDocument& doc) {
    const std::size_t n = doc.objects.size();
    // The container of each object, -1 while nothing has placed it. After the loop below, those
    // still at -1 are the tops.
    std::vector<int> parent(n, -1);
    // Records the holder of a child and fails if it has one already, with separate messages for
    // the same holder and for another.
    const auto claim = [&](std::size_t holder, int child, const char* where) {
        const Fields f("object " + std::to_string(holder));
        const auto c = static_cast<std::size_t>(child);
        if (parent[c] == static_cast<int>(holder))
            f.fail("object " + std::to_string(child) + " twice " + where);
        if (parent[c] >= 0)
            f.fail("object " + std::to_string(child) + " already placed by object " +
                   std::to_string(parent[c]));
        parent[c] = static_cast<int>(holder);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const ClipObjectDef& def = doc.objects[i];
        for (const auto& child : def.children) claim(i, child.object, "among the children");
        // An object usually stays for many frames but may be claimed just once per timeline; a
        // second claim would be reported as a double placement. An object that is also among the
        // holder's children is claimed twice and fails.
        std::unordered_set<int> onTimeline;
        for (std::size_t fr = 0; fr < def.frames.size(); ++fr) {
            std::unordered_set<int> onFrame;
            for (const auto& child : def.frames[fr]) {
                if (!onFrame.insert(child.object).second)
                    Fields("object " + std::to_string(i))
                        .fail("object " + std::to_string(child.object) + " twice on frame " +
                              std::to_string(fr + 1));
                if (onTimeline.insert(child.object).second)
                    claim(i, child.object, "on the timeline");
            }
        }
    }
    // Following the holders up from each object must end at a top: a walk that comes
    // back to an object of its own path is a cycle.
    std::vector<int> walk(n, -1);  // the start of the walk that first reached an object
    // If 0 holds 1 and 1 holds 0, the walk from 0 marks 0, then 1, and comes back to 0 bearing its
    // own mark: a cycle. Each object is marked once, so all walks together take time linear in the
    // number of objects.
    for (std::size_t start = 0; start < n; ++start) {
        for (int at = static_cast<int>(start); at >= 0; at = parent[static_cast<std::size_t>(at)]) {
            int& seen = walk[static_cast<std::size_t>(at)];
            if (seen == static_cast<int>(start))
                throw ClipDataError("objects hold each other in a cycle through object " +
                                    std::to_string(at));
            if (seen >= 0) break;  // reached from an earlier walk that ended well
            seen = static_cast<int>(start);
        }
    }
}

// With two atlases, indices 0 and 1 pass. Objects without a texture are skipped.
void CheckTextures(const ClipDocument& doc) {
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        const auto& texture = doc.objects[i].texture;
        if (texture &&
            (texture->atlas < 0 || static_cast<std::size_t>(texture->atlas) >= doc.atlases.size()))
            Fields("object " + std::to_string(i))
                .fail("atlas index " + std::to_string(texture->atlas) + " out of range");
    }
}

}  // namespace

ClipDocument ClipDataReader::Parse(std::string_view xml, ClipDocument::Encoding encoding) {
    pugi::xml_document dom;
    // load_buffer works on its own copy, so the view need not end in a null character.
    const pugi::xml_parse_result parsed = dom.load_buffer(xml.data(), xml.size());
    if (!parsed) throw ClipDataError(std::string("clip data is not XML: ") + parsed.description());
    const pugi::xml_node root = dom.child("clipData");
    if (!root) throw ClipDataError("no clipData element");

    const Fields f("clipData");
    ClipDocument doc;
    doc.version = Fields::text(root, "version");
    doc.frameRate = f.real(root, "frameRate");
    doc.name = Fields::text(root, "name");
    const pugi::xml_node objects = f.need(root, "objects");
    const pugi::xml_node atlases = f.need(root, "atlases");
    for (const pugi::xml_node a : atlases.children("atlas"))
        doc.atlases.push_back(Fields::text(a, "atlasKey"));

    // Counted ahead because ReadObject() checks child indices against the total, not against the
    // objects read so far.
    std::size_t count = 0;
    for ([[maybe_unused]] const pugi::xml_node o : objects.children("object")) ++count;
    doc.objects.reserve(count);
    std::size_t index = 0;
    for (const pugi::xml_node o : objects.children("object")) {
        doc.objects.push_back(ReadObject(o, index, count, encoding));
        if (doc.objects.back().hasTimeline()) CheckTimeline(doc.objects.back(), index);
        ++index;
    }
    // These need every object in place, since holders and children may stand in either order.
    CheckPlacement(doc);
    CheckTextures(doc);
    return doc;
}

}  // namespace tulvane::orvex
