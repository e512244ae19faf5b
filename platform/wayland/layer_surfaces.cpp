// Each output's surface is anchored to all four edges with an exclusive zone of -1, so the compositor
// gives it the whole output, panels included. Outputs are followed by their registry names, so an
// output that goes and one that comes in its slot are never taken for each other. A surface closed by
// the compositor is judged after a round trip: by then the output's removal, if that was the cause,
// has come too, and the surface is only dropped. The keyboard leaving a surface is judged the same way:
// it is the keyboard taken, unless the surfaces' arrangement changed then (an output came or went, a
// surface was made, resized, first shown or dropped), since compositors move the keyboard among the
// overlay's own surfaces as they arrange them; a round trip after each such change settles what it
// moved. sway 1.7 gives the keyboard back to the overlay's surfaces at once when a locker's input
// inhibitor takes it, so any leave counts, not only one that lasts.
#include "platform/wayland/layer_surfaces.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fractional-scale-v1-client.h"
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/wayland/compositor_connection.h"
#include "platform/wayland/connection_loss.h"
#include "platform/wayland/surface_drawing.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_wait.h"

namespace {

constexpr uint32_t ALL_EDGES = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
constexpr int32_t WHOLE_OUTPUT = -1;  // an exclusive zone that no panel moves
// A layer surface is composited over the output, never handed to it as it is, and sway's pixman copies
// XRGB8888 several times faster than it widens RGB565; every wl_shm takes XRGB8888.
constexpr PixelFormat LAYER_FORMAT = PixelFormat::xrgb8888;

struct Covered {
    bool used;
    uint32_t global;  // the output's registry name
    wl_output* output;
    zwlr_layer_surface_v1* layer_surface;
    wp_fractional_scale_v1* fractional_scale;
    bool closed;  // by the compositor
    bool shown;   // a buffer committed
    DrawnSurface drawn;
};

wl_display* display = nullptr;
WaylandGlobals globals;
LayerRole role = LayerRole::overlay;
const char* surface_namespace = "";
std::string only_output;  // empty: every output
bool ended_by_compositor = false;
bool keyboard_taken = false;
unsigned judged_leaves = 0;        // of the keyboard, by the last judgement
bool arrangement_changed = false;  // since the last round trip that settled the keyboard's moves
uint64_t outputs_seen = 0;         // the registry names of the outputs, mixed
int no_key = -1;  // no standard input is watched: the saver's input is the compositor's
bool told_beyond_slots = false;
Covered covered[MOST_OUTPUTS];

void on_configure(void* data, zwlr_layer_surface_v1* layer_surface, uint32_t serial, uint32_t width, uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(layer_surface, serial);
    auto* surface = static_cast<Covered*>(data);
    // Beyond what a logical size holds is beyond every buffer too, and is told as such when drawn.
    const int new_width = static_cast<int>(std::min<uint32_t>(width, INT32_MAX));
    const int new_height = static_cast<int>(std::min<uint32_t>(height, INT32_MAX));
    // sway configures every layer surface again, unchanged, whenever it arranges an output.
    arrangement_changed = arrangement_changed || new_width != surface->drawn.width || new_height != surface->drawn.height;
    if (new_width > 0 && new_height > 0) {
        surface->drawn.width = new_width;
        surface->drawn.height = new_height;
    }
}

void on_closed(void* data, zwlr_layer_surface_v1*)
{
    static_cast<Covered*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener LAYER_SURFACE_LISTENER = {on_configure, on_closed};

void on_preferred_scale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    static_cast<Covered*>(data)->drawn.preferred_scale = static_cast<int>(std::min<uint32_t>(scale, INT32_MAX));
}

const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {on_preferred_scale};

void cover(Covered& surface, const OutputView& output)
{
    surface = {};
    arrangement_changed = true;
    surface.used = true;
    surface.global = output.global;
    surface.output = output.output;
    surface.drawn.surface = wl_compositor_create_surface(globals.compositor);
    const bool overlay = role == LayerRole::overlay;
    surface.layer_surface = zwlr_layer_shell_v1_get_layer_surface(
        globals.layer_shell, surface.drawn.surface, output.output,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, surface_namespace);
    zwlr_layer_surface_v1_add_listener(surface.layer_surface, &LAYER_SURFACE_LISTENER, &surface);
    zwlr_layer_surface_v1_set_anchor(surface.layer_surface, ALL_EDGES);
    zwlr_layer_surface_v1_set_exclusive_zone(surface.layer_surface, WHOLE_OUTPUT);
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface.layer_surface, overlay ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                                                                    : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (globals.viewporter != nullptr && globals.fractional_scale != nullptr) {
        surface.drawn.viewport = wp_viewporter_get_viewport(globals.viewporter, surface.drawn.surface);
        surface.fractional_scale = wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractional_scale, surface.drawn.surface);
        wp_fractional_scale_v1_add_listener(surface.fractional_scale, &FRACTIONAL_SCALE_LISTENER, &surface);
    }
    // The first commit, without a buffer, asks for the configure that gives the size.
    wl_surface_commit(surface.drawn.surface);
}

void uncover(Covered& surface)
{
    if (!surface.used)
        return;
    forget_drawing(surface.drawn);
    if (surface.fractional_scale != nullptr)
        wp_fractional_scale_v1_destroy(surface.fractional_scale);
    if (surface.drawn.viewport != nullptr)
        wp_viewport_destroy(surface.drawn.viewport);
    zwlr_layer_surface_v1_destroy(surface.layer_surface);
    wl_surface_destroy(surface.drawn.surface);
    surface = {};
    arrangement_changed = true;
}

bool wanted(const OutputView& output)
{
    return only_output.empty() || only_output == output.name;
}

uint64_t outputs_now()
{
    constexpr uint64_t MIX = 0x9e3779b97f4a7c15;
    uint64_t mixed = 0;
    OutputView output;
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
        if (output_at(slot, output))
            mixed = (mixed ^ output.global) * MIX;
    return mixed;
}

bool output_still_there(uint32_t global)
{
    OutputView output;
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
        if (output_at(slot, output) && output.global == global)
            return true;
    return false;
}

// Surfaces for the outputs that have none, none for those gone; a surface the compositor closed ends
// the run unless its output went, and so does the overlay's keyboard leaving it.
void follow_outputs()
{
    bool any_closed = false;
    for (const Covered& surface : covered)
        any_closed = any_closed || (surface.used && surface.closed);
    const bool judge_keyboard = role == LayerRole::overlay && keyboard_leaves() != judged_leaves;
    if ((any_closed || judge_keyboard) && wl_display_roundtrip(display) < 0)
        return;
    for (Covered& surface : covered) {
        if (!surface.used)
            continue;
        const bool there = output_still_there(surface.global);
        if (surface.closed && there)
            ended_by_compositor = true;
        if (surface.closed || !there)
            uncover(surface);
    }
    if (outputs_now() != outputs_seen) {
        outputs_seen = outputs_now();
        arrangement_changed = true;
    }
    if (judge_keyboard) {
        keyboard_taken = keyboard_taken || (keyboard_leaves() > judged_leaves && !arrangement_changed);
        judged_leaves = keyboard_leaves();
    }
    if (outputs_beyond_slots() && !told_beyond_slots && only_output.empty()) {
        told_beyond_slots = true;
        std::fprintf(stderr, "%s: more than %d outputs at once: those beyond are covered as others go\n", surface_namespace, MOST_OUTPUTS);
    }
    OutputView output;
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot) {
        if (!output_at(slot, output) || !wanted(output))
            continue;
        bool has_one = false;
        for (const Covered& surface : covered)
            has_one = has_one || (surface.used && surface.global == output.global);
        for (Covered& surface : covered)
            if (!has_one && !surface.used) {
                cover(surface, output);
                has_one = true;
            }
    }
    if (arrangement_changed) {
        arrangement_changed = false;
        if (role == LayerRole::overlay && wl_display_roundtrip(display) >= 0)
            judged_leaves = keyboard_leaves();
    }
}

bool any_ready()
{
    for (const Covered& surface : covered)
        if (surface.used && ready_to_draw(surface.drawn, scale_of(surface.output)))
            return true;
    return false;
}

std::string label_of(const OutputView& output)
{
    return *output.name != '\0' ? output.name : "(unnamed)";
}

std::string output_names()
{
    std::string names;
    OutputView output;
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
        if (output_at(slot, output))
            names += (names.empty() ? "" : ", ") + label_of(output);
    return names.empty() ? "none" : names;
}

// The output's name, as the lines tell it.
std::string output_label(uint32_t global)
{
    OutputView output;
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
        if (output_at(slot, output) && output.global == global)
            return label_of(output);
    return "(gone)";
}

FrameDisplay* fail(char* failure, size_t size, const std::string& line)
{
    std::snprintf(failure, size, "%s", line.c_str());
    destroy_globals(globals);
    wl_display_disconnect(display);
    display = nullptr;
    return nullptr;
}

bool surfaces_ended()
{
    if (ended_by_compositor || keyboard_taken)
        return true;
    return role == LayerRole::overlay && (any_key_pressed() || pointer_or_touch_acted());
}

class LayerSurfaces final : public FrameDisplay {
public:
    void show() override
    {
        follow_outputs();
        wl_display_flush(display);
    }

    // ended(), asked first, has followed the outputs.
    bool ready() override
    {
        return any_ready();
    }

    // An output whose surface cannot be drawn ends the saver: left uncovered, it would show what the
    // saver is there to hide.
    void draw(const FrameBuffer& frame) override
    {
        for (Covered& surface : covered)
            if (surface.used && ready_to_draw(surface.drawn, scale_of(surface.output))) {
                arrangement_changed = arrangement_changed || !surface.shown;
                surface.shown = true;
                DrawFault fault;
                if (!draw_surface(surface.drawn, globals.shm, LAYER_FORMAT, scale_of(surface.output), frame, fault))
                    end_for_fault(fault, surface_namespace, ("output " + output_label(surface.global)).c_str());
            }
    }

    bool wait(int64_t deadline) override
    {
        wait_for_events(display, no_key, deadline);
        return true;
    }

    bool ended() override
    {
        if (display == nullptr)
            return true;
        end_if_wayland_lost(wl_display_get_error(display));
        follow_outputs();
        end_if_wayland_lost(wl_display_get_error(display));
        return surfaces_ended();
    }

    void close() override
    {
        if (display == nullptr)
            return;
        for (Covered& surface : covered)
            uncover(surface);
        destroy_globals(globals);
        wl_display_disconnect(display);
        display = nullptr;
    }
};

LayerSurfaces surfaces;

}  // namespace

FrameDisplay* open_layer_surfaces(const LayerRequest& request, char* failure, size_t size)
{
    role = request.role;
    surface_namespace = request.name_space;
    only_output = request.output_name != nullptr ? request.output_name : "";
    ended_by_compositor = false;
    keyboard_taken = false;
    judged_leaves = 0;
    arrangement_changed = false;
    outputs_seen = 0;
    told_beyond_slots = false;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (size > 0)
        failure[0] = '\0';
    display = connect_to_compositor(failure, size);
    if (display == nullptr) {
        if (*failure == '\0')
            std::snprintf(failure, size, "cannot connect to the Wayland compositor %s (%s)", socket != nullptr ? socket : "", std::strerror(errno));
        return nullptr;
    }
    char lacking[256] = "";
    if (!bind_globals(display, globals, lacking, sizeof lacking))
        return fail(failure, size, wl_display_get_error(display) != 0 ? std::string(lacking) : std::string("the Wayland compositor cannot show the saver: ") + lacking);
    if (globals.layer_shell == nullptr)
        return fail(failure, size, std::string("this Wayland compositor has no layer shell (zwlr_layer_shell_v1), where a screen saver draws") +
                                       (request.without_layer_shell != nullptr ? std::string("; ") + request.without_layer_shell : ""));
    if (!only_output.empty()) {
        OutputView output;
        bool found = false;
        for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
            found = found || (output_at(slot, output) && only_output == output.name);
        if (!found)
            return fail(failure, size, "no output " + only_output + " (the outputs: " + output_names() + ")");
    }
    if (role == LayerRole::background)
        show_pointer();
    pace_to_refresh(0);
    return &surfaces;
}
