// How the phases and the zoom become integer map coefficients, and how they change from frame to frame.
#include "animation/map_set.h"
#include "animation/trig.h"

void init_channels(Rand15& generator, Channels& channels)
{
    pick(generator, 3141);
    pick(generator, 400);
    for (AngleChannel& channel : channels.channel) {
        channel.phase = static_cast<float>(pick(generator, 3141) / 1000.0);
        channel.rate = static_cast<float>((200 - pick(generator, 400)) / 8000.0);
    }
}

namespace {

// The products are carried in long double (80-bit on x86), left to right, and truncated toward zero.
long double sin_of(const Channels& channels, int n)
{
    return sine(static_cast<double>(channels.channel[n - 1].phase));
}

long double cos_of(const Channels& channels, int n)
{
    return cosine(static_cast<double>(channels.channel[n - 1].phase));
}

int16_t truncate(long double value)
{
    return static_cast<int16_t>(value);
}

// size, angle: the channels of the linear part; length, direction: those of the offset.
AffineMap make_map(const Channels& channels, float zoom, bool rotation, int size, int angle, int length, int direction)
{
    const long double r = sin_of(channels, size) * static_cast<long double>(LINEAR_GAIN) * static_cast<long double>(zoom);
    const long double q = cos_of(channels, length) * static_cast<long double>(OFFSET_GAIN) * static_cast<long double>(zoom);
    AffineMap map;
    map.a = truncate(cos_of(channels, angle) * r);
    map.c = truncate(sin_of(channels, angle) * r);
    map.b = rotation ? static_cast<int16_t>(-map.c) : map.c;
    map.d = rotation ? map.a : static_cast<int16_t>(-map.a);
    map.e = truncate(cos_of(channels, direction) * q);
    map.f = truncate(sin_of(channels, direction) * q);
    return map;
}

}  // namespace

MapSet compute_maps(const Channels& channels, float zoom)
{
    MapSet maps;
    maps.map[0] = make_map(channels, zoom, true, 1, 2, 7, 8);
    maps.map[1] = make_map(channels, zoom, false, 3, 4, 9, 10);
    maps.map[2] = make_map(channels, zoom, false, 5, 6, 11, 12);
    return maps;
}

void advance_channels(Channels& channels)
{
    for (AngleChannel& channel : channels.channel)
        channel.phase += channel.rate;
}

bool channels_stalled(const Channels& channels)
{
    for (const AngleChannel& channel : channels.channel) {
        // Rounded to single precision through memory, as advance_channels's store rounds it: on a
        // coprocessor that carries the sum wider, an unrounded sum would never equal the phase.
        const volatile float advanced = channel.phase + channel.rate;
        if (channel.rate != 0.0f && advanced == channel.phase)
            return true;
    }
    return false;
}

void regulate_zoom(float& zoom, bool missed)
{
    if (missed && zoom > ZOOM_MIN)
        zoom /= ZOOM_STEP;
    else if (zoom < ZOOM_MAX)
        zoom *= ZOOM_STEP;
}
