/*
 * Turns the text of a content source into a package of drawn pictures and built symbols. The
 * top-level lines are walked twice: first to take the settings, draw the pictures and index the
 * definitions, then to build each definition into a timeline. A timeline builds its parts, and a
 * part may build further parts, an inner timeline or another symbol, so the building is recursive.
 * The stack of symbols being built is shared by all of this: it stops a symbol from holding itself
 * and names the symbol in a fault. Faults are thrown as ContentError and end the whole build.
 */
#include "SourceBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "ContentError.h"
#include "orvex/ClipNumbers.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelView.h"
#include "platform/display/TextBox.h"
#include "platform/display/VectorShape.h"

namespace tulvane::content {

using platform::display::DisplayMatrix;
using platform::display::DisplayNode;
using platform::display::DisplayRect;
using platform::display::DisplaySprite;
using platform::display::PixelData;
using platform::display::PixelView;
using platform::display::TextBox;
using platform::display::TimelineClip;
using platform::display::TimelineLabel;
using platform::display::TimelineScene;
using platform::display::VectorDrawing;
using platform::display::VectorShape;

namespace {

// The control kinds: a sprite with the authoring flag the exporter tests.
const std::map<std::string, std::string>& FlagKinds() {
    // Built once and returned by reference: buildPart compares an iterator from one call with
    // end() from another, which needs the same map.
    static const std::map<std::string, std::string> kinds = {
        {"button", "isButton"},           {"progressbar", "isProgressBar"},
        {"tabbar", "isTabBar"},           {"togglepanel", "isTogglePanel"},
        {"slider", "isSlider"},           {"pageindicator", "isPageIndicator"},
        {"scrolllist", "isScrollList"},   {"scrolltext", "isScrollText"},
        {"imageholder", "isImageHolder"}, {"tile", "tile"},
    };
    return kinds;
}

// These kinds take a width and a height right after the kind word, which buildPart stores as
// properties.
bool SizedFlagKind(const std::string& kind) {
    return kind == "scrolllist" || kind == "scrolltext" || kind == "imageholder";
}

// What a key frame can change of a part: its position, scale and rotation, kept apart so that they
// can be mixed one by one, and its alpha.
struct Placing {
    DisplayMatrix::Parts parts;
    double alpha = 1;
};

// The placing a part has from this frame until its next key. With tween set, it moves gradually
// towards that next key instead of holding still.
struct Key {
    int frame = 1;
    Placing placing;
    bool tween = false;
};

// Tries the narrowest reading first: "true" becomes a bool, "12" a number, and what is left stays
// a string. An empty word stays a string too, whatever the number reader makes of it.
DisplayNode::Property PropertyValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (auto n = orvex::ClipNumbers::Decimal(text); n && !text.empty()) return *n;
    return text;
}

}  // namespace

ContentPackage SourceBuilder::Build(const std::string& text, const std::string& file) {
    SourceBuilder builder(file);
    builder.package_.file = file;
    // The definitions are kept as pointers into this vector, so it must live, unchanged, until
    // readPackage returns.
    const auto roots = SourceReader::Read(text, file);
    builder.readPackage(roots);
    // The package is a member, not a local variable, so without the move it would be copied.
    return std::move(builder.package_);
}

// Does not return, which is why callers use their values right after a check without an else. The
// symbol named is the innermost one being built, or none while the top-level lines are read.
void SourceBuilder::fail(const SourceNode& node, const std::string& message) const {
    throw ContentError(file_, node.line, building_.empty() ? "" : building_.back(), message);
}

// Word 0 is the keyword, so the index of a missing word is also the number of values the line
// needs. All readers of values go through here, so a short line gives a fault and not a read past
// the end.
const std::string& SourceBuilder::word(const SourceNode& node, std::size_t index) const {
    if (index >= node.words.size())
        fail(node, "\"" + node.keyword() + "\" needs " + std::to_string(index) + " values");
    return node.words[index];
}

double SourceBuilder::number(const SourceNode& node, std::size_t index) const {
    const std::string& text = word(node, index);
    const auto value = orvex::ClipNumbers::Decimal(text);
    if (!value || text.empty()) fail(node, "\"" + text + "\" is not a number");
    return *value;
}

// Accepts "3" and "3.0" but not "3.5". Negative numbers and zero pass, so callers check the range
// themselves.
int SourceBuilder::whole(const SourceNode& node, std::size_t index) const {
    const double v = number(node, index);
    if (v != std::floor(v)) fail(node, "\"" + node.words[index] + "\" is not a whole number");
    return static_cast<int>(v);
}

const std::string& SourceBuilder::plainName(const SourceNode& node, std::size_t index) const {
    // Names become file names of the package: nothing that could lead elsewhere.
    const std::string& name = word(node, index);
    if (name.empty() || name[0] == '.' ||
        name.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") !=
            std::string::npos)
        fail(node, "\"" + name + "\" is no name: letters, digits, \"_\", \".\" and \"-\" only");
    return name;
}

// Each segment goes through plainName as a one-word node with the same line number. That refuses
// "a/../b" for the leading dot, and "/a.png" or "a//b.png" for the empty segment.
std::string SourceBuilder::shipPath(const SourceNode& node, std::size_t index) const {
    // A path below the output folder: plain names joined by "/", ending in ".png".
    const std::string& path = word(node, index);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        SourceNode segment{node.line, {path.substr(start, end - start)}, {}};
        plainName(segment, 0);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
        fail(node, "a picture's path ends in \".png\"");
    return path;
}

// The form is checked in full before the conversion, so stoul sees exactly six hex digits and
// cannot throw. "#FF8000" gives 0xFF8000.
std::uint32_t SourceBuilder::colour(const SourceNode& node, const std::string& text) const {
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        fail(node, "\"" + text + "\" is not a colour #RRGGBB");
    return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

// One counter serves the whole package, so two automatic names are never the same.
std::string SourceBuilder::autoName() {
    return "instance" + std::to_string(++unnamed_);
}

void SourceBuilder::readPackage(const std::vector<SourceNode>& roots) {
    bool havePackage = false;
    // Pictures and definitions first, so that symbols may use them in any order.
    for (const SourceNode& node : roots) {
        const std::string& k = node.keyword();
        if (k == "package") {
            if (havePackage) fail(node, "a second package line");
            havePackage = true;
            package_.key = plainName(node, 1);
            // Settings come in pairs after the name, hence the step of two. A setting without its
            // value is caught by word() through the number readers.
            for (std::size_t i = 2; i < node.words.size(); i += 2) {
                if (node.words[i] == "scale") {
                    package_.scale = number(node, i + 1);
                    if (package_.scale <= 0) fail(node, "the scale must be above 0");
                } else if (node.words[i] == "fps") {
                    package_.fps = whole(node, i + 1);
                    if (package_.fps <= 0) fail(node, "the frame rate must be above 0");
                } else {
                    fail(node, "unknown package setting \"" + node.words[i] + "\"");
                }
            }
        } else if (k == "picture") {
            const std::string& name = plainName(node, 1);
            if (package_.pictures.count(name)) fail(node, "picture \"" + name + "\" twice");
            // Pictures are drawn in this first pass, so a bitmap part finds its picture even when
            // the picture line comes after the symbol.
            package_.pictures[name] = drawPicture(node);
            // The words are picture NAME WIDTH HEIGHT ship PATH. Without a path the picture ships
            // as its name with ".png".
            if (node.words.size() > 4 && node.words[4] == "ship")
                package_.shippedPictures.emplace_back(
                    name, node.words.size() > 5 ? shipPath(node, 5) : name + ".png");
        } else if (k == "symbol" || k == "define") {
            // Symbols and defines share one set of names, since a "use" part looks them up in the
            // same map.
            const std::string& name = plainName(node, 1);
            if (definitions_.count(name)) fail(node, "symbol \"" + name + "\" twice");
            definitions_[name] = &node;
        } else {
            fail(node, "unknown line \"" + k + "\"");
        }
    }
    if (!havePackage) throw ContentError(file_, 1, "", "the source has no package line");
    // This has to wait for the first pass: a symbol may use one defined further down, and each
    // timeline takes the package's frame rate.
    for (const SourceNode& node : roots) {
        if (node.keyword() != "symbol" && node.keyword() != "define") continue;
        // Every symbol is built once, so that a fault in one that nothing uses is found.
        auto clip = instantiate(node, node.words[1]);
        // A define is built here for its faults alone and its clip is dropped. Only symbols enter
        // the package, in source order.
        if (node.keyword() == "symbol")
            package_.symbols.push_back({node.words[1], clip, node.line});
    }
}

std::shared_ptr<PixelData> SourceBuilder::drawPicture(const SourceNode& node) {
    const int w = whole(node, 2), h = whole(node, 3);
    if (w < 1 || h < 1 || w > 2044 || h > 2044)
        fail(node, "a picture is 1 to 2044 pixels on each side");
    VectorShape shape;
    // The whole drawing is gathered in one shape and rendered once at the end, so a fault in a
    // line is thrown before the pixels are made.
    for (const SourceNode& line : node.children)
        if (!draw(shape.graphics(), line))
            fail(line, "unknown drawing line \"" + line.keyword() + "\"");
    auto pixels = std::make_shared<PixelData>(w, h, true, 0);
    pixels->draw(shape, DisplayMatrix{}, nullptr, true);
    return pixels;
}

// Returns false only for a keyword it does not know, so that the caller can say where the line
// stood. A known keyword with bad values throws instead.
bool SourceBuilder::draw(VectorDrawing& g, const SourceNode& line) const {
    const std::string& k = line.keyword();
    // Alpha is an optional last value; a line that leaves it out is opaque.
    auto alphaAt = [&](std::size_t i) { return line.words.size() > i ? number(line, i) : 1.0; };
    if (k == "fill") {
        g.beginFill(colour(line, word(line, 1)), alphaAt(2));
    } else if (k == "gradient") {
        VectorDrawing::Gradient gradient;
        const std::string& form = word(line, 1);
        std::size_t next;
        if (form == "linear") {
            gradient.x0 = number(line, 2);
            gradient.y0 = number(line, 3);
            gradient.x1 = number(line, 4);
            gradient.y1 = number(line, 5);
            next = 6;
        } else if (form == "radial") {
            gradient.radial = true;
            // A radial gradient has one centre, so both ends are set to it and the radius gives
            // the extent.
            gradient.x0 = gradient.x1 = number(line, 2);
            gradient.y0 = gradient.y1 = number(line, 3);
            gradient.radius = number(line, 4);
            next = 5;
        } else {
            fail(line, "a gradient is \"linear\" or \"radial\"");
        }
        // For "0.5:#FF0000:0.25" the colons are at 3 and 11, so the ratio is the text before 3,
        // the colour the 7 characters between them and the alpha the rest. Without a second colon
        // the colour runs to the end of the word.
        for (std::size_t i = next; i < line.words.size(); ++i) {
            const std::string& stop = line.words[i];
            const auto first = stop.find(':');
            if (first == std::string::npos) fail(line, "a stop is RATIO:#RRGGBB[:ALPHA]");
            const auto second = stop.find(':', first + 1);
            VectorDrawing::GradientStop s;
            // A piece of a word is wrapped in a node of its own so that number() can read it and
            // still report the right line.
            SourceNode part{line.line, {stop.substr(0, first)}, {}};
            s.ratio = number(part, 0);
            s.rgb = colour(
                line, stop.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                         : second - first - 1));
            if (second != std::string::npos) {
                part.words = {stop.substr(second + 1)};
                s.alpha = number(part, 0);
            }
            gradient.stops.push_back(s);
        }
        if (gradient.stops.size() < 2) fail(line, "a gradient needs two stops");
        g.beginGradientFill(std::move(gradient));
    } else if (k == "line") {
        g.lineStyle(number(line, 1), colour(line, word(line, 2)), alphaAt(3));
    } else if (k == "rect") {
        g.drawRect(number(line, 1), number(line, 2), number(line, 3), number(line, 4));
    } else if (k == "roundrect") {
        g.drawRoundRect(number(line, 1), number(line, 2), number(line, 3), number(line, 4),
                        number(line, 5));
    } else if (k == "ellipse") {
        g.drawEllipse(number(line, 1), number(line, 2), number(line, 3), number(line, 4));
    } else if (k == "circle") {
        g.drawCircle(number(line, 1), number(line, 2), number(line, 3));
    } else if (k == "move") {
        g.moveTo(number(line, 1), number(line, 2));
    } else if (k == "lineto") {
        g.lineTo(number(line, 1), number(line, 2));
    } else if (k == "curve") {
        g.curveTo(number(line, 1), number(line, 2), number(line, 3), number(line, 4));
    } else if (k == "end") {
        g.endFill();
    } else {
        return false;
    }
    return true;
}

// Builds a new clip from the definition at each call, so two uses of a symbol share no clip and
// can be named and placed apart.
std::shared_ptr<DisplayNode> SourceBuilder::instantiate(const SourceNode& at,
                                                        const std::string& symbol) {
    auto found = definitions_.find(symbol);
    if (found == definitions_.end()) fail(at, "unknown symbol \"" + symbol + "\"");
    // The stack holds the symbols whose building has not finished. If A uses B and B uses A, the
    // second request for A is refused here; without this the calls would never end. Using A twice
    // side by side is fine, because it is popped in between.
    if (std::find(building_.begin(), building_.end(), symbol) != building_.end())
        fail(at, "symbol \"" + symbol + "\" holds itself");
    const SourceNode& def = *found->second;
    // Pushed before the settings are read, so that faults from here on name this symbol, while
    // those above name the one that uses it.
    building_.push_back(symbol);
    // 0 means that no length was given; buildTimeline then takes it from the scenes, or uses one
    // frame.
    int frames = 0;
    for (std::size_t i = 2; i < def.words.size(); i += 2) {
        if (def.words[i] != "frames") fail(def, "unknown symbol setting \"" + def.words[i] + "\"");
        frames = whole(def, i + 1);
        if (frames < 1) fail(def, "a timeline has at least one frame");
    }
    auto clip = buildTimeline(def, frames);
    building_.pop_back();
    // A name to start with; buildPart replaces it when the clip becomes a part.
    clip->setName(autoName());
    return clip;
}

// Works in passes over the same lines: scenes and labels first, because the total length must be
// known before a part's frames can be checked, then the parts with their keys. Last, the keys are
// spread out into a full list of placements for each frame.
std::shared_ptr<TimelineClip> SourceBuilder::buildTimeline(const SourceNode& node, int frames) {
    auto clip = std::make_shared<TimelineClip>();
    std::vector<TimelineScene> scenes;
    std::set<std::string> labels;
    for (const SourceNode& line : node.children) {
        if (line.keyword() == "scene") {
            TimelineScene scene;
            scene.name = word(line, 1);
            scene.numFrames = whole(line, 2);
            if (scene.numFrames < 1) fail(line, "a scene has at least one frame");
            scenes.push_back(std::move(scene));
        } else if (line.keyword() == "label") {
            // A label ahead of any scene line opens a scene of 0 frames, which gets its length
            // below if it stays the only one. If scene lines follow, it keeps 0 frames and the
            // label is refused.
            if (scenes.empty()) scenes.push_back(TimelineScene{"Scene 1", 0, {}});
            const std::string& name = word(line, 1);
            // Label names are unique over the whole timeline, not just within a scene. The check
            // below relies on this when it finds a label's scene by name.
            if (!labels.insert(name).second) fail(line, "label \"" + name + "\" twice");
            scenes.back().labels.push_back(TimelineLabel{name, whole(line, 2)});
        }
    }
    int total = 0;
    for (const auto& s : scenes) total += s.numFrames;
    if (scenes.size() == 1 && scenes[0].numFrames == 0) {
        // Labels without a scene line: one scene over all the frames.
        scenes[0].numFrames = std::max(frames, 1);
        total = scenes[0].numFrames;
    }
    if (scenes.empty()) {
        total = std::max(frames, 1);
        scenes.push_back(TimelineScene{"Scene 1", total, {}});
    }
    // A length given on the symbol or clip must agree with its scenes: scenes of 12 and 10 frames
    // in a timeline of 20 are refused, as they hold 22.
    if (frames > 0 && total != frames)
        fail(node, "the scenes hold " + std::to_string(total) + " frames, the timeline " +
                       std::to_string(frames));
    // Checked only now because a scene without its own line gets its length above. The frame
    // counts from the start of its scene: in a second scene of 10 frames, label frames run from 1
    // to 10.
    for (const SourceNode& line : node.children) {
        if (line.keyword() != "label") continue;
        const int frame = whole(line, 2);
        const TimelineScene* scene = nullptr;
        for (const auto& s : scenes)
            for (const auto& l : s.labels)
                if (l.name == line.words[1]) scene = &s;
        if (frame < 1 || frame > scene->numFrames)
            fail(line, "frame " + std::to_string(frame) + " is beyond the end of scene \"" +
                           scene->name + "\" (" + std::to_string(scene->numFrames) + " frames)");
    }
    // Labels may be written in any order. Those on the same frame keep their source order.
    for (auto& s : scenes)
        std::stable_sort(s.labels.begin(), s.labels.end(),
                         [](const auto& l, const auto& r) { return l.frame < r.frame; });

    // One part with the frames it is shown on, both ends included, and its keys in rising order.
    struct Track {
        std::shared_ptr<DisplayNode> node;
        int first = 1, last = 1;
        std::vector<Key> keys;
    };
    std::vector<Track> tracks;
    for (const SourceNode& line : node.children) {
        if (line.keyword() != "part") continue;
        Track track;
        // The clip is passed only to tell buildPart that the part sits on a timeline, which allows
        // "on" and key lines.
        track.node = buildPart(line, clip.get());
        track.first = 1;
        track.last = total;
        // "on 5-12" shows the part from frame 5 to 12, and "on 7" on frame 7 alone. Without "on"
        // it stays for the whole timeline. The other settings were already checked by buildPart.
        for (std::size_t i = 3; i < line.words.size(); ++i) {
            if (line.words[i] != "on") continue;
            const std::string& span = word(line, i + 1);
            const auto dash = span.find('-');
            SourceNode a{line.line, {span.substr(0, dash)}, {}};
            track.first = whole(a, 0);
            if (dash == std::string::npos) {
                track.last = track.first;
            } else {
                a.words = {span.substr(dash + 1)};
                track.last = whole(a, 0);
            }
        }
        if (track.first < 1 || track.last < track.first)
            fail(line, "frames " + std::to_string(track.first) + "-" + std::to_string(track.last) +
                           " are no range of frames");
        if (track.last > total)
            fail(line, "frame " + std::to_string(track.last) + " is beyond the end (" +
                           std::to_string(total) + " frames)");
        // One name may stand for several parts on frames apart (a body per animation),
        // never for two on one frame: the layout would reach only one of them.
        for (const Track& other : tracks)
            if (line.words[1] != "-" && other.node->name() == track.node->name() &&
                other.first <= track.last && track.first <= other.last)
                fail(line, "part \"" + line.words[1] + "\" twice on one frame");
        // The part's own placing acts as a key on its first frame, so there is always a key at or
        // before each frame it shows on. It has no tween: to move from the first frame on, the
        // part needs a key line for that frame.
        Placing base{track.node->matrix().parts(), track.node->alpha()};
        Key previous{track.first, base, false};
        track.keys.push_back(previous);
        for (const SourceNode& k : line.children) {
            if (k.keyword() != "key") continue;
            // A key starts from the placing of the one before, so it has to name only the values
            // that change.
            Key key{whole(k, 1), track.keys.back().placing, false};
            if (key.frame < track.first || key.frame > track.last)
                fail(k, "frame " + std::to_string(key.frame) + " is beyond the part's frames " +
                            std::to_string(track.first) + "-" + std::to_string(track.last));
            // With only the implied key present, a key on the first frame is allowed; it replaces
            // the implied one below. After that, frames must rise.
            if (key.frame <= track.keys.back().frame && track.keys.size() > 1)
                fail(k, "key frames go in order");
            for (std::size_t i = 2; i < k.words.size(); ++i) {
                const std::string& w = k.words[i];
                auto& p = key.placing.parts;
                if (w == "tween") {
                    key.tween = true;
                    continue;
                }
                // The value is read before its name is known, and the index moves past it. Only
                // "tween", handled above, stands without a value.
                const double v = number(k, i + 1);
                ++i;
                if (w == "x")
                    p.x = v;
                else if (w == "y")
                    p.y = v;
                else if (w == "sx")
                    p.scaleX = v;
                else if (w == "sy")
                    p.scaleY = v;
                else if (w == "rotation")
                    p.rotation = v * std::numbers::pi / 180;
                else if (w == "alpha")
                    key.placing.alpha = v;
                else
                    fail(k, "unknown key value \"" + w + "\"");
            }
            // Replacing instead of appending keeps two keys off the same frame, which would make
            // the tween below divide by 0.
            if (key.frame == track.keys.back().frame)
                track.keys.back() = key;
            else
                track.keys.push_back(key);
        }
        tracks.push_back(std::move(track));
    }

    std::vector<TimelineClip::Frame> list(static_cast<std::size_t>(total));
    for (int f = 1; f <= total; ++f) {
        // The placements of a frame follow the order of the part lines.
        for (const Track& t : tracks) {
            if (f < t.first || f > t.last) continue;
            // Finds the last key at or before this frame. On a key's own frame that key is already
            // the current one, so its values show exactly.
            std::size_t k = 0;
            while (k + 1 < t.keys.size() && t.keys[k + 1].frame <= f) ++k;
            Placing at = t.keys[k].placing;
            // A tween on the last key has nothing to move towards, so the part holds still.
            if (t.keys[k].tween && k + 1 < t.keys.size()) {
                const Key& from = t.keys[k];
                const Key& to = t.keys[k + 1];
                // With keys at frame 1, x 0, and frame 11, x 100, frame 6 gives u = 5 / 10 and x =
                // 50.
                const double u = double(f - from.frame) / (to.frame - from.frame);
                auto mix = [u](double a, double b) { return a + (b - a) * u; };
                auto& p = at.parts;
                const auto& q = to.placing.parts;
                p.x = mix(p.x, q.x);
                p.y = mix(p.y, q.y);
                p.scaleX = mix(p.scaleX, q.scaleX);
                p.scaleY = mix(p.scaleY, q.scaleY);
                // The angles are mixed as plain numbers, with no shorter way round: keys of 350
                // and then 10 degrees turn back through 340.
                p.rotation = mix(p.rotation, q.rotation);
                at.alpha = mix(at.alpha, to.placing.alpha);
            }
            list[static_cast<std::size_t>(f - 1)].push_back(
                TimelineClip::Placement{t.node, DisplayMatrix::FromParts(at.parts), at.alpha});
        }
    }
    clip->setFrames(std::move(list));
    clip->setScenes(std::move(scenes));
    clip->setFrameRate(package_.fps);
    // Comes after the frames and scenes are set, since it refers to the first scene by name.
    clip->gotoAndStop(1, clip->scenes().front().name);
    return clip;
}

// The node must be a TextBox, as the cast is unchecked; buildPart calls this for its text kinds
// only.
void SourceBuilder::applyTextLine(DisplayNode& node, const SourceNode& line) const {
    auto& text = static_cast<TextBox&>(node);
    auto format = text.defaultTextFormat();
    const std::string& k = line.keyword();
    if (k == "font")
        format.font = word(line, 1);
    else if (k == "size")
        format.size = number(line, 1);
    else if (k == "color")
        format.colour = colour(line, word(line, 1));
    else if (k == "align")
        format.align = word(line, 1);
    else if (k == "bold")
        format.bold = true;
    else if (k == "filter") {
        platform::display::DisplayFilter filter;
        filter.kind = word(line, 1);
        for (std::size_t i = 2; i < line.words.size(); ++i) {
            const std::string& setting = line.words[i];
            const auto eq = setting.find('=');
            if (eq == std::string::npos) fail(line, "a filter setting is NAME=NUMBER");
            SourceNode value{line.line, {setting.substr(eq + 1)}, {}};
            filter.settings[setting.substr(0, eq)] = number(value, 0);
        }
        // The filter is added to those already on the box, so several filter lines add up in
        // source order.
        auto filters = node.filters();
        filters.push_back(std::move(filter));
        node.setFilters(std::move(filters));
        return;
    } else if (k == "string") {
        text.setText(word(line, 1));
        return;
    } else {
        fail(line, "unknown text line \"" + k + "\"");
    }
    // The text is given again after the new format is in place, so a font or size line also
    // reaches a string set by an earlier line.
    const std::string shown = text.text();
    text.setDefaultTextFormat(format);
    text.setText(shown);
}

// Creates the node for the kind, then reads the settings on the part's line, then its child lines.
// The pointer is null for a part inside a sprite, which has no frames of its own to be placed on.
std::shared_ptr<DisplayNode> SourceBuilder::buildPart(const SourceNode& node,
                                                      const TimelineClip* on) {
    const std::string& given = word(node, 1);
    const std::string& kind = word(node, 2);
    std::shared_ptr<DisplayNode> part;
    // Index of the first word after the kind's fixed values, where settings such as "at" begin.
    // Each kind that takes values must move it past them, or they would be refused as unknown
    // settings.
    std::size_t options = 3;
    bool drawing = false, holdsParts = false, isText = false;
    if (kind == "shape") {
        part = std::make_shared<VectorShape>();
        drawing = true;
    } else if (kind == "sprite" || FlagKinds().count(kind) || kind == "scale9") {
        auto sprite = std::make_shared<DisplaySprite>();
        if (auto flag = FlagKinds().find(kind); flag != FlagKinds().end())
            sprite->setProperty(flag->second, true);
        if (SizedFlagKind(kind)) {
            sprite->setProperty("width", number(node, 3));
            sprite->setProperty("height", number(node, 4));
            options = 5;
        }
        if (kind == "scale9") {
            sprite->setScale9Grid(
                DisplayRect{number(node, 3), number(node, 4), number(node, 5), number(node, 6)});
            options = 7;
        }
        part = sprite;
        drawing = holdsParts = true;
    } else if (kind == "clip") {
        int frames = 0;
        // The length is optional; without it the inner timeline's scenes decide.
        if (node.words.size() > 4 && node.words[3] == "frames") {
            frames = whole(node, 4);
            options = 5;
        }
        part = buildTimeline(node, frames);
    } else if (kind == "use") {
        part = instantiate(node, word(node, 3));
        options = 4;
    } else if (kind == "bitmap") {
        const std::string& picture = word(node, 3);
        auto found = package_.pictures.find(picture);
        if (found == package_.pictures.end()) fail(node, "missing bitmap \"" + picture + "\"");
        part = std::make_shared<PixelView>(found->second, true);
        options = 4;
    } else if (kind == "text" || kind == "field" || kind == "input") {
        auto text = std::make_shared<TextBox>();
        text->setType(kind == "text" ? "static" : kind == "input" ? "input" : "dynamic");
        text->setWordWrap(true);
        text->setMultiline(true);
        text->setWidth(number(node, 3));
        text->setHeight(number(node, 4));
        options = 5;
        part = text;
        isText = true;
    } else {
        fail(node, "unknown part kind \"" + kind + "\"");
    }
    // A part named "-" gets an automatic name.
    part->setName(given == "-" ? autoName() : given);
    // The placing is gathered here and put on the node once at the end, so "at", scale and
    // rotation do not depend on their order.
    DisplayMatrix::Parts parts = part->matrix().parts();
    for (std::size_t i = options; i < node.words.size(); ++i) {
        const std::string& w = node.words[i];
        if (w == "at") {
            parts.x = number(node, i + 1);
            parts.y = number(node, i + 2);
            i += 2;
        } else if (w == "on") {
            // Only skipped here; buildTimeline reads the span itself once the part is built.
            if (!on) fail(node, "\"on\" places a part on frames of a timeline only");
            ++i;
        } else {
            fail(node, "unknown part setting \"" + w + "\"");
        }
    }
    double alpha = 1;
    for (const SourceNode& line : node.children) {
        const std::string& k = line.keyword();
        if (k == "prop") {
            part->setProperty(word(line, 1), PropertyValue(word(line, 2)));
        } else if (k == "scale") {
            parts.scaleX = number(line, 1);
            // A single value scales both ways.
            parts.scaleY = line.words.size() > 2 ? number(line, 2) : parts.scaleX;
        } else if (k == "rotation") {
            parts.rotation = number(line, 1) * std::numbers::pi / 180;
        } else if (k == "alpha") {
            alpha = number(line, 1);
        } else if (k == "key") {
            // The key's values are read by buildTimeline, after this part's own placing is
            // complete.
            if (!on) fail(line, "key frames belong to parts on a timeline");
        } else if (k == "part" && holdsParts) {
            // Passing null refuses "on" and key lines in the child and, through the same branch,
            // in sprites nested deeper.
            auto child = buildPart(line, nullptr);
            auto* group = static_cast<DisplaySprite*>(part.get());
            // Looked up before the child is added, as it would otherwise find itself. Unnamed
            // parts are exempt.
            if (line.words[1] != "-" && group->childByName(line.words[1]))
                fail(line, "part \"" + line.words[1] + "\" twice in one container");
            group->addChild(child);
        } else if (kind == "clip" && (k == "part" || k == "scene" || k == "label")) {
            // Read by the timeline.
        } else if (isText) {
            applyTextLine(*part, line);
        } else if (drawing) {
            // Shapes and sprites each have a drawing of their own, reached through different
            // types, so the kind decides the cast.
            VectorDrawing& g = kind == "shape" ? static_cast<VectorShape&>(*part).graphics()
                                               : static_cast<DisplaySprite&>(*part).graphics();
            if (!draw(g, line)) fail(line, "unknown line \"" + k + "\" in a " + kind);
        } else {
            fail(line, "unknown line \"" + k + "\" in a " + kind);
        }
    }
    part->setMatrix(DisplayMatrix::FromParts(parts));
    part->setAlpha(alpha);
    return part;
}

}  // namespace tulvane::content
