/*
 * Shows HTML text on the GPU stage by letting a display-list text field lay it out and copying its
 * pixels into a column of textures. The inner field works in device pixels, which are the caller's
 * units times _scale, so values are multiplied on the way in and divided on the way out. Setters
 * pass a new value to the inner field and call changed, which redraws once the field has been on
 * the stage. A check at each entered frame notices joining and leaving the stage, and a tap on a
 * slice is traced back to a character and its link.
 */
#include "framework/graphics/ui_mobile/HTMLTextField.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/display/DisplayRenderer.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/runtime/UrlOpener.h"

namespace tulvane {

using platform::gpu::GpuBitmap;
using platform::gpu::GpuDisplay;
using platform::gpu::GpuPicture;
using platform::gpu::GpuTexture;

namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Rows of the text as a texture's pixels (premultiplied red, green, blue, alpha): drawn
// by cairo straight into the texture's own transparent memory, which cairo reads as
// alpha, red, green, blue words, then turned into the bytes red, green, blue, alpha
// (little endian: red and blue change places) where they lie.
GpuBitmap Rows(const platform::display::TextBox& text, int width, int firstRow, int rows) {
    GpuBitmap out(width, rows);
    const int stride = width * 4;  // rows of 32-bit pixels need no padding
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(out.data(), CAIRO_FORMAT_ARGB32, width, rows, stride);
    cairo_t* cr = cairo_create(surface);
    // The shift up by firstRow brings the wanted part of the text to the top of the bitmap: with
    // firstRow 100, text row 100 lands in row 0.
    platform::display::DisplayRenderer::DrawContentOf(
        cr, text, platform::display::DisplayMatrix::Translation(0, -firstRow), nullptr, false);
    cairo_destroy(cr);
    // Cairo must have finished with the memory before the bytes are read directly. Destroying the
    // surface leaves the pixels alone, since they belong to the bitmap.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Two pixels a step; the clear pixels that make up most of a text need no change.
    static_assert(std::endian::native == std::endian::little);
    std::uint8_t* bytes = out.data();
    const std::size_t count = static_cast<std::size_t>(width) * rows;
    // For both pixels of a word, kKept holds alpha and green in place, and kLow picks the lowest
    // byte.
    constexpr std::uint64_t kKept = 0xFF00FF00FF00FF00u, kLow = 0x000000FF000000FFu;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        std::uint64_t v;
        std::memcpy(&v, bytes + i * 4, sizeof v);
        if (v == 0) continue;
        // For one pixel 0x80402010 (alpha 80, red 40, green 20, blue 10), the kept part is
        // 0x80002000, red comes down as 0x40 and blue goes up as 0x100000. The result 0x80102040
        // lies in memory as 40 20 10 80.
        v = (v & kKept) | ((v >> 16) & kLow) | ((v & kLow) << 16);
        std::memcpy(bytes + i * 4, &v, sizeof v);
    }
    // With an odd count the loop leaves the last pixel over: of 9 pixels it converts 8, and this
    // swaps red and blue of the ninth.
    if (count % 2 == 1) std::swap(bytes[(count - 1) * 4], bytes[(count - 1) * 4 + 2]);
    return out;
}

}  // namespace

HTMLTextField::HTMLTextField(DefinitionCallback onClickDefinitionCB,
                             platform::gpu::GpuTextLabel* replaceTextField)
    : _onClickDefinitionCB(std::move(onClickDefinitionCB)) {
    if (GpuDisplay* display = GpuDisplay::Current()) _scale = display->contentScaleFactor();
    // Written as a negation so that a NaN is caught along with zero and negative values; sizes are
    // divided by the scale later.
    if (!(_scale > 0)) _scale = 1;
    _textfield.setAntiAliasType(_antiAliasType);
    _textfield.setAutoSize(_autoSize);
    _textfield.setWordWrap(true);
    _textfield.setMultiline(true);
    _textfield.setWidth(_width * _scale);
    // The field takes the place of a label: it copies its width, position, font, size and colour.
    // An empty font name is left unset in the format.
    if (replaceTextField) {
        _width = replaceTextField->width();
        _textfield.setWidth(_width * _scale);
        setPosition(replaceTextField->x(), replaceTextField->y());
        platform::display::TextFormat format;
        if (!replaceTextField->fontName().empty()) format.font = replaceTextField->fontName();
        format.size = replaceTextField->fontSize();
        format.colour = replaceTextField->color();
        setDefaultTextFormat(format);
    }
    watchStage();
}

HTMLTextField::~HTMLTextField() {
    // Both hooks capture this, so they must not outlive the field. If the root has gone already
    // there is nothing left to disconnect from.
    listenToStageTouches(false);
    if (frameHook_ != 0)
        if (const auto root = stageRoot_.lock()) root->frameEntered.disconnect(frameHook_);
}

void HTMLTextField::watchStage() {
    GpuDisplay* display = GpuDisplay::Current();
    if (!display || !display->root()) return;
    stageRoot_ = display->root();
    frameHook_ = display->root()->frameEntered.connect([this](double) { checkStage(); });
}

void HTMLTextField::checkStage() {
    const auto root = stageRoot_.lock();
    // The field is on the stage when its topmost ancestor is the root. Comparing that with
    // onStage_ makes each change act once, and joining and leaving between two checks goes
    // unnoticed.
    const bool on = root && top() == root.get();
    if (on && !onStage_) addedToStage();
    if (!on && onStage_) removedFromStage();
}

void HTMLTextField::listenToStageTouches(bool on) {
    const auto root = stageRoot_.lock();
    // A touchHook_ of 0 means not connected, so repeated calls neither connect twice, which would
    // handle a tap twice, nor disconnect twice.
    if (on && touchHook_ == 0 && root) {
        touchHook_ = root->touched.connect(
            [this](const platform::gpu::GpuTouchEvent& e) { onStageTouch(e); });
    } else if (!on && touchHook_ != 0) {
        if (root) root->touched.disconnect(touchHook_);
        touchHook_ = 0;
    }
}

void HTMLTextField::addedToStage() {
    onStage_ = true;
    // Stays true after the field leaves the stage, unlike onStage_, so later changes are still
    // drawn while it is off.
    _isAddedToStage = true;
    if (stageRoot_.expired())
        if (GpuDisplay* display = GpuDisplay::Current()) stageRoot_ = display->root();
    listenToStageTouches(true);
    drawnCurrent_ = false;  // joining again draws once more
    draw();
    joinPendingSlices();
}

void HTMLTextField::removedFromStage() {
    onStage_ = false;
    listenToStageTouches(false);
}

void HTMLTextField::changed() {
    drawnCurrent_ = false;
    draw();
}

void HTMLTextField::setHTMLtext(const std::string& html) {
    // An equal value is skipped only while the pictures are up to date; the other setters with
    // this test follow the same rule.
    if (html == _text && drawnCurrent_) return;
    _text = html;
    _textfield.setHtmlText(html);
    changed();
}

void HTMLTextField::setDefaultTextFormat(const platform::display::TextFormat& format) {
    platform::display::TextFormat scaled = format;
    // Size and leading go to device pixels before the comparison, because _textFormat holds scaled
    // values: size 12 at scale 2 is kept as 24. A missing leading counts as 0.
    if (scaled.size) scaled.size = *scaled.size * _scale;
    scaled.leading = scaled.leading.value_or(0) * _scale;
    if (scaled == _textFormat && drawnCurrent_) return;
    _textFormat = scaled;
    if (format.colour) _textColor = *format.colour;
    _textfield.setDefaultTextFormat(_textFormat);
    // The format applies to text set afterwards: the text is read again with it.
    _textfield.setHtmlText(_text);
    changed();
}

void HTMLTextField::setStyleSheet(std::map<std::string, platform::display::TextFormat> sheet) {
    _textStyleSheet = sheet;
    _textfield.setStyleSheet(std::move(sheet));
}

void HTMLTextField::setAutoSize(const std::string& mode) {
    if (mode == _autoSize && drawnCurrent_) return;
    _autoSize = mode;
    _textfield.setAutoSize(mode);
    if (mode != "none") {
        // Any mode but "none" also forces wrapping and several lines. The flags are set here
        // directly rather than through their setters, so that one draw covers them all.
        _wordWrap = _multiline = true;
        _textfield.setWordWrap(true);
        _textfield.setMultiline(true);
    }
    changed();
}

void HTMLTextField::setWidth(double w) {
    if (w == _width && drawnCurrent_) return;
    _width = w;
    _textfield.setWidth(w * _scale);
    changed();
}

void HTMLTextField::setHeight(double h) {
    // The height given here bounds the inner field and is not compared or stored; _height is
    // instead summed from the slices.
    _textfield.setHeight(h * _scale);
    changed();
}

void HTMLTextField::setMultiline(bool on) {
    if (on == _multiline && drawnCurrent_) return;
    _multiline = on;
    _textfield.setMultiline(on);
    changed();
}

void HTMLTextField::setEmbedFonts(bool on) {
    if (on == _embedFonts && drawnCurrent_) return;
    _embedFonts = on;
    _textfield.setEmbedFonts(on);
    changed();
}

void HTMLTextField::setDisplayAsPassword(bool on) {
    if (on == _displayAsPassword && drawnCurrent_) return;
    _displayAsPassword = on;
    _textfield.setDisplayAsPassword(on);
    changed();
}

void HTMLTextField::setFilters(std::vector<platform::display::DisplayFilter> filters) {
    if (filters == _filters && drawnCurrent_) return;
    _filters = filters;
    _textfield.setFilters(std::move(filters));
    changed();
}

void HTMLTextField::setCondenseWhite(bool on) {
    if (on == _condenseWhite && drawnCurrent_) return;
    _condenseWhite = on;
    _textfield.setCondenseWhite(on);
    changed();
}

void HTMLTextField::setTextColor(std::uint32_t rgb) {
    if (rgb == _textColor && drawnCurrent_) return;
    _textColor = rgb;
    _textfield.setTextColor(rgb);
    changed();
}

void HTMLTextField::setWordWrap(bool on) {
    if (on == _wordWrap && drawnCurrent_) return;
    _wordWrap = on;
    _textfield.setWordWrap(on);
    changed();
}

void HTMLTextField::setAntiAliasType(const std::string& type) {
    if (type == _antiAliasType && drawnCurrent_) return;
    _antiAliasType = type;
    _textfield.setAntiAliasType(type);
    changed();
}

double HTMLTextField::getCharWidth(int index) const {
    const auto box = _textfield.getCharBoundaries(index);
    return box ? box->width / _scale : 0;
}

double HTMLTextField::getCharHeight(int index) const {
    const auto box = _textfield.getCharBoundaries(index);
    return box ? box->height / _scale : 0;
}

void HTMLTextField::draw() {
    if (!_isAddedToStage || drawnCurrent_) return;
    // Set before the work, so that further calls return at once until changed or a new joining of
    // the stage clears it.
    drawnCurrent_ = true;
    ++drawCount_;
    // Rounded up so that a partly covered last pixel is not cut off, and at least 1 so that an
    // empty text still gives a valid bitmap.
    const int w = std::max(1, static_cast<int>(std::ceil(_textfield.width())));
    const int h = std::max(1, static_cast<int>(std::ceil(_textfield.height())));
    for (const auto& slice : _snapshots) {
        removeChild(slice.get());
        // The texture is released explicitly, as each draw makes a new set of textures.
        if (slice->texture()) slice->texture()->release();
        slice->dispose();
    }
    _snapshots.clear();
    pending_.clear();
    _height = 0;

    // Division rounding up: h equal to SLICE_ROWS gives one slice, and one row more gives two, the
    // second a single row high.
    const int n = (h + SLICE_ROWS - 1) / SLICE_ROWS;
    for (int i = 0; i < n; ++i) {
        const int rows = std::min(SLICE_ROWS, h - SLICE_ROWS * i);
        auto picture = std::make_shared<GpuPicture>(
            GpuTexture::FromBitmap(Rows(_textfield, w, SLICE_ROWS * i, rows)));
        // The bitmap is in device pixels, so the picture is shrunk back to the caller's units; the
        // offset below is divided likewise, which makes the slices meet without a gap.
        picture->setScaleX(1 / _scale);
        picture->setScaleY(1 / _scale);
        picture->setY(SLICE_ROWS / _scale * i);
        addChild(picture);
        _snapshots.push_back(picture);
        pending_.push_back(picture);
    }
    // Off the stage the slices stay pending and _height stays 0 until the field joins again.
    if (onStage_) joinPendingSlices();
}

void HTMLTextField::joinPendingSlices() {
    // The list is taken over first, so that a change listener which causes another draw does not
    // alter the list being walked. The signal fires once per slice with the height grown so far:
    // of three slices, only the third signal reports the full height.
    const auto joining = std::move(pending_);
    pending_.clear();
    for (const auto& slice : joining) {
        _height += slice->height();
        change.emit();
    }
}

void HTMLTextField::onStageTouch(const platform::gpu::GpuTouchEvent& event) {
    const platform::gpu::GpuTouch* touch = event.touch(platform::gpu::GpuTouch::Phase::Ended);
    if (!touch || !touch->target) return;
    // Touches from the whole stage arrive here; only one that ended on a slice of this field
    // counts.
    if (std::none_of(_snapshots.begin(), _snapshots.end(),
                     [&](const auto& s) { return s == touch->target; }))
        return;
    const platform::gpu::GpuPoint local = globalToLocal(touch->global);
    // The point goes back to device pixels for the inner field: at scale 2, a tap at (30, 12) asks
    // for (60, 24).
    const int index = _textfield.getCharIndexAtPoint(local.x * _scale, local.y * _scale);
    if (index < 0) return;
    // The link is the definition around the tapped character, as the text field read
    // the markup (formatting inside the definition and any form of line break count
    // as they are shown).
    const std::string* title =
        _textfield.styledText().definitionAt(static_cast<std::size_t>(index));
    if (!title) return;
    // Web and mail addresses are opened directly; any other title goes to the callback.
    if (StartsWithNoCase(*title, "http://") || StartsWithNoCase(*title, "mailto:")) {
        platform::UrlOpener::Open(*title);
        return;
    }
    if (!_onClickDefinitionCB) return;
    const auto box = _textfield.getCharBoundaries(index);
    // The callback gets the tap's x but the top of the character, in the caller's units: a box at
    // y 45 with scale 2 gives 22. Without a box it is 0.
    const double top = box ? std::floor(box->y / _scale) : 0;
    const std::string titleCopy = *title;  // the callback may change the text
    _onClickDefinitionCB(Point(local.x, top), titleCopy);
}

void HTMLTextField::dispose() {
    for (const auto& slice : _snapshots) {
        if (slice->texture()) slice->texture()->release();
        slice->dispose();
    }
    // With the lists emptied, a second dispose finds no slice to release again.
    _snapshots.clear();
    pending_.clear();
    _textFormat = platform::display::TextFormat{};
    change.clear();
    listenToStageTouches(false);
    GpuGroup::dispose();
}

}  // namespace tulvane
