// A compositor of the tests' own, served from a thread on a socket in a folder the test gives, for the
// sizes and scales no real compositor sends: one output of a scale the test sets, toplevels and layer
// surfaces configured at a size the test sets (however large), a fractional scale where the test sets
// one, and shared memory whose buffers it only measures. Every frame callback is done at the commit
// that asked for it, and every buffer released there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ScriptedSettings {
    int32_t width, height;     // logical, as every toplevel and layer surface is configured
    int32_t output_scale;      // wl_output's
    uint32_t preferred_scale;  // wp_fractional_scale_v1's, in 120ths; 0: neither it nor wp_viewporter is offered
};

// The output's name (wl_output version 4), as a client's lines name it.
constexpr const char* SCRIPTED_OUTPUT = "SCRIPTED-1";

class ScriptedCompositor {
public:
    // The socket `name` in `runtime_dir`, served until the object goes.
    ScriptedCompositor(const std::string& runtime_dir, const std::string& name, const ScriptedSettings& settings);
    ~ScriptedCompositor();
    ScriptedCompositor(const ScriptedCompositor&) = delete;
    ScriptedCompositor& operator=(const ScriptedCompositor&) = delete;

    bool listening() const;
    // The sizes of the buffers committed so far ("1280x960"), each once, in the order they first came.
    std::vector<std::string> committed() const;

    struct Server;

private:
    std::unique_ptr<Server> server;
};
