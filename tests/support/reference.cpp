// Formatted as the golden traces print them: floats with 9 significant digits, counts as positions lit
// and maps applied (the counters less their starting 1), CRCs in lower-case hex.
#include "tests/support/reference.h"
#include <cstdio>
#include <memory>
#include "tests/support/crc32.h"

void start_run(ReferenceRun& run, uint16_t seed)
{
    seed_rand15(run.generator, seed);
    fill_choices(run.generator, run.choices);
    init_channels(run.generator, run.channels);
    run.zoom = ZOOM_START;
    run.point = {10, 10};
    clear(run.buffer);
    run.frame = 0;
}

FrameRecord step(ReferenceRun& run)
{
    FrameRecord record{};
    record.frame = ++run.frame;
    record.zoom = run.zoom;
    record.maps = compute_maps(run.channels, run.zoom);
    advance_channels(run.channels);
    clear(run.buffer);
    record.counts = plot_frame(record.maps, run.choices, run.point, run.buffer);
    record.missed = record.counts.iterations > record.counts.plotted;
    regulate_zoom(run.zoom, record.missed);
    record.point = run.point;
    record.crc = crc32(run.buffer.bytes, sizeof run.buffer.bytes);
    return record;
}

std::vector<uint32_t> frame_crcs(uint16_t seed, int frames)
{
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, seed);
    std::vector<uint32_t> crcs{crc32(run->buffer.bytes, sizeof run->buffer.bytes)};
    for (int i = 0; i < frames; ++i)
        crcs.push_back(step(*run).crc);
    return crcs;
}

std::string trace_line(const FrameRecord& r)
{
    char text[512];
    int n = std::snprintf(text, sizeof text, "frame %d zoom %.9g maps", r.frame, static_cast<double>(r.zoom));
    for (const AffineMap& m : r.maps.map)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " [%d %d %d %d %d %d]", m.a, m.b, m.c, m.d, m.e, m.f);
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " plotted %d iterations %d missed %d point %d %d crc32 %08x",
                  r.counts.plotted - 1, r.counts.iterations - 1, r.missed ? 1 : 0, r.point.x, r.point.y, r.crc);
    return text;
}

std::vector<std::string> init_lines(const ReferenceRun& run)
{
    std::vector<std::string> lines;
    char text[128];
    for (int n = 0; n < CHANNEL_COUNT; ++n) {
        std::snprintf(text, sizeof text, "channel %d phase %.9g rate %.9g", n + 1,
                      static_cast<double>(run.channels.channel[n].phase), static_cast<double>(run.channels.channel[n].rate));
        lines.push_back(text);
    }
    std::string choices = "choices[0..9] =";
    for (int i = 0; i < 10; ++i)
    {
        choices += ' ';
        choices += std::to_string(run.choices.entry[i]);
    }
    lines.push_back(choices);
    return lines;
}
