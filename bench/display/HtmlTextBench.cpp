// Drawing a 2000-character HTML text into a bitmap as the HTML text field does (read
// the markup, lay out, draw, cut into slices for the GPU), against pango laying out
// and cairo drawing the same attributed text bare, the two in turn in every iteration
// ("ratio"); and an unchanged field drawn again.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "../InTurn.h"
#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/display/HtmlText.h"
#include "platform/display/TextBox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"

namespace {

using namespace tulvane;
using platform::display::TextFormat;

// About 2000 shown characters: bold, colours, links and line breaks, as a vendor's
// description and its links read.
std::string Html(char last) {
    std::string html;
    while (platform::display::HtmlText::Parse(html, TextFormat{}, {}).length() < 1990) {
        html +=
            "Our <b>wedding cakes</b> come in <font color=\"#cc3366\">rose</font> and "
            "<font color=\"#3366cc\">sky</font> tiers. <u><dfn title=\"website\">See the "
            "shop</dfn></u><br>";
    }
    return html + last;
}

TextFormat Format() {
    TextFormat f;
    f.size = 18;
    return f;
}

void HtmlTextFieldUnchanged(benchmark::State& state) {
    platform::FakePlatform fake;
    platform::gpu::GpuDisplay display(nullptr, fake.stage, {0, 0, 640, 960}, nullptr, fake.loop);
    HTMLTextField field({});
    field.setWidth(600);
    field.setDefaultTextFormat(Format());
    field.addedToStage();
    const std::string text = Html('a');
    field.setHTMLtext(text);
    const int before = field.drawCount();
    for (auto _ : state) {
        field.setHTMLtext(text);
        field.draw();
    }
    state.counters["redraws"] = field.drawCount() - before;
}
BENCHMARK(HtmlTextFieldUnchanged);

// The baseline: the same runs handed to pango as attributes made once, laid out and
// drawn into a bitmap of the same size.
class BarePangoCairo {
public:
    BarePangoCairo() {
        platform::display::TextBox probe;
        probe.setDefaultTextFormat(Format());
        probe.setWordWrap(true);
        probe.setMultiline(true);
        probe.setAutoSize("left");
        probe.setWidth(600);
        probe.setHtmlText(Html('a'));
        height_ = static_cast<int>(probe.height());
        // The attributes as the field's layout holds them, taken once outside the timing.
        attrs_ = pango_attr_list_copy(pango_layout_get_attributes(probe.layout()));
        texts_[0] = probe.text();
        texts_[1] = probe.text().substr(0, probe.text().size() - 1) + "b";
        font_ = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(font_, 18 * PANGO_SCALE);
    }
    ~BarePangoCairo() {
        pango_font_description_free(font_);
        pango_attr_list_unref(attrs_);
    }
    BarePangoCairo(const BarePangoCairo&) = delete;
    BarePangoCairo& operator=(const BarePangoCairo&) = delete;

    void draw() {
        PangoLayout* layout = pango_layout_new(platform::display::TextBox::SharedContext());
        pango_layout_set_font_description(layout, font_);
        const std::string& t = texts_[next_++ & 1];
        pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
        pango_layout_set_attributes(layout, attrs_);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout, 596 * PANGO_SCALE);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, height_);
        cairo_t* cr = cairo_create(surface);
        cairo_move_to(cr, 2, 2);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
        g_object_unref(layout);
    }

private:
    int height_ = 0;
    PangoAttrList* attrs_ = nullptr;
    std::string texts_[2];
    PangoFontDescription* font_ = nullptr;
    int next_ = 0;
};

// The field's whole path for a new text, the bare drawing of the same text in turn.
void HtmlTextField(benchmark::State& state) {
    platform::FakePlatform fake;
    platform::gpu::GpuDisplay display(nullptr, fake.stage, {0, 0, 640, 960}, nullptr, fake.loop);
    HTMLTextField field({});
    field.setWidth(600);
    field.setDefaultTextFormat(Format());
    field.addedToStage();
    const std::string texts[2] = {Html('a'), Html('b')};
    BarePangoCairo bare;
    int i = 0;
    tulvane::bench::InTurn(state).run(
        [&] {
            field.setHTMLtext(texts[i++ & 1]);
            benchmark::DoNotOptimize(field.height());
        },
        [&] { bare.draw(); });
    state.counters["chars"] = static_cast<double>(field.length());
    state.counters["slices"] = static_cast<double>(field.slices().size());
}
BENCHMARK(HtmlTextField)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BarePangoCairoAlone(benchmark::State& state) {
    BarePangoCairo bare;
    for (auto _ : state) bare.draw();
}
BENCHMARK(BarePangoCairoAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
