// Each file of the benchmark program registers its benchmarks; main() calls them in this order, because the
// later benchmarks report ratios to the figures of the earlier ones.
#pragma once

void register_floor_benchmarks();
void register_core_benchmarks();
void register_stream_benchmarks();
void register_terminal_benchmarks();
void register_canvas_benchmarks();
void register_screen_changes_benchmarks();
void register_window_cost_benchmarks();  // only in a build with the window
void register_damage_benchmarks();       // likewise
void register_buffer_changes_benchmarks();  // likewise
void register_program_benchmarks();
