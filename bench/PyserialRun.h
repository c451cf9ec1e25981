#pragma once

#include <string>
#include <vector>

#include "LatencySummary.h"

namespace ferrotag::bench {

// One run of the pyserial client script against a port.
struct PyserialRequest {
    std::string python;  // interpreter that sees the distribution's pyserial
    std::string script;
    std::string port;
    std::vector<std::string> commands;  // one round: each sent and its answer read
    std::size_t rounds = 0;
    std::size_t warmup = 0;  // rounds run first and not counted
    bool byteWrites = true;  // one write call per byte; else one per command line
};

struct PyserialResult {
    bool ok = false;
    std::string error;  // why there are no figures
    RoundSamples samples;
};

// Runs the script to its end and parses its result line.
PyserialResult RunPyserial(const PyserialRequest& request);

}  // namespace ferrotag::bench
