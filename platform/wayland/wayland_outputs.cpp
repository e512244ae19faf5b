// Version 2 of wl_output at least: its scale, and its done event, which applies the properties sent
// before it together; version 4 where offered, for its name. Outputs come and go while the program
// runs (a monitor plugged in or out).
#include "platform/wayland/wayland_outputs.h"
#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t SCALED_VERSION = 2;
constexpr uint32_t RELEASABLE_VERSION = 3;
constexpr uint32_t NAMED_VERSION = 4;

struct Output {
    wl_output* output;
    uint32_t name;
    int scale, pending_scale;
    int width, height, pending_width, pending_height;  // the current mode, in device pixels
    bool entered;
    bool told;  // its first done event has come
    char label[OUTPUT_NAME_SIZE], pending_label[OUTPUT_NAME_SIZE];
};

Output outputs[MOST_OUTPUTS];

// An output not bound for want of a slot; as many more as the slots are wait, any beyond are never bound.
struct Waiting {
    uint32_t name, version;
};

Waiting waiting[MOST_OUTPUTS];
int waiting_count = 0;
bool beyond_slots = false;
wl_registry* outputs_registry = nullptr;

constexpr auto IGNORED = [](auto...) {};

void on_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    auto* output = static_cast<Output*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        output->pending_width = width;
        output->pending_height = height;
    }
}

void on_scale(void* data, wl_output*, int32_t scale)
{
    static_cast<Output*>(data)->pending_scale = std::max(scale, 1);
}

void on_name(void* data, wl_output*, const char* name)
{
    auto* output = static_cast<Output*>(data);
    std::snprintf(output->pending_label, sizeof output->pending_label, "%s", name);
}

void on_done(void* data, wl_output*)
{
    auto* output = static_cast<Output*>(data);
    output->scale = output->pending_scale;
    output->width = output->pending_width;
    output->height = output->pending_height;
    std::snprintf(output->label, sizeof output->label, "%s", output->pending_label);
    output->told = true;
}

const wl_output_listener OUTPUT_LISTENER = {IGNORED, on_mode, on_done, on_scale, on_name, IGNORED};

void release(Output& output)
{
    if (wl_output_get_version(output.output) >= RELEASABLE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
    output = {};
}

const Output* densest(bool entered_only)
{
    const Output* found = nullptr;
    for (const Output& output : outputs)
        if (output.output != nullptr && (output.entered || !entered_only) && (found == nullptr || output.scale > found->scale))
            found = &output;
    return found;
}

const Output* surface_output()
{
    const Output* entered = densest(true);
    return entered != nullptr ? entered : densest(false);
}

void bind_output(Output& output, uint32_t name, uint32_t version)
{
    output = {};
    output.output = static_cast<wl_output*>(wl_registry_bind(outputs_registry, name, &wl_output_interface, std::min(version, NAMED_VERSION)));
    output.name = name;
    output.scale = output.pending_scale = 1;
    wl_output_add_listener(output.output, &OUTPUT_LISTENER, &output);
}

}  // namespace

void add_output(wl_registry* registry, uint32_t name, uint32_t version)
{
    if (version < SCALED_VERSION)
        return;
    outputs_registry = registry;
    for (Output& output : outputs)
        if (output.output == nullptr) {
            bind_output(output, name, version);
            return;
        }
    beyond_slots = true;
    if (waiting_count < MOST_OUTPUTS)
        waiting[waiting_count++] = {name, version};
}

bool remove_output(uint32_t name)
{
    for (Output& output : outputs)
        if (output.output != nullptr && output.name == name) {
            release(output);
            if (waiting_count > 0) {
                bind_output(output, waiting[0].name, waiting[0].version);
                std::copy(waiting + 1, waiting + waiting_count, waiting);
                --waiting_count;
            }
            return true;
        }
    for (int at = 0; at < waiting_count; ++at)
        if (waiting[at].name == name) {
            std::copy(waiting + at + 1, waiting + waiting_count, waiting + at);
            --waiting_count;
            return true;
        }
    return false;
}

bool outputs_beyond_slots()
{
    return beyond_slots;
}

void surface_entered(wl_output* proxy, bool entered)
{
    for (Output& output : outputs)
        if (output.output == proxy)
            output.entered = entered;
}

bool output_at(int slot, OutputView& view)
{
    const Output& output = outputs[slot];
    if (output.output == nullptr || !output.told)
        return false;
    view = {output.output, output.name, output.label, output.scale};
    return true;
}

int scale_of(wl_output* proxy)
{
    for (const Output& output : outputs)
        if (output.output == proxy)
            return output.scale;
    return 1;
}

int output_scale()
{
    const Output* output = surface_output();
    return output != nullptr ? output->scale : 1;
}

bool output_logical_size(int& width, int& height)
{
    const Output* output = surface_output();
    if (output == nullptr || output->width <= 0 || output->height <= 0)
        return false;
    width = output->width / output->scale;
    height = output->height / output->scale;
    return true;
}

void destroy_outputs()
{
    for (Output& output : outputs)
        if (output.output != nullptr)
            release(output);
    waiting_count = 0;
    beyond_slots = false;
    outputs_registry = nullptr;
}
