// Writes the six network records into a folder (the committed ones live in resources/):
//   recordgen <folder>
// The 88.2 kHz record is the given one; the others are derived from it. Deterministic: running it again
// gives the same files.
#include "NetworkRecord.h"
#include "RecordGenerator.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: recordgen <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    struct Target { int base, ratio; };
    for (const Target t : {Target{44100, 2}, Target{44100, 4}, Target{44100, 8}, Target{48000, 2},
                           Target{48000, 4}, Target{48000, 8}}) {
        const double rate = double(t.base) * t.ratio;
        NetworkRecord record = givenRecord();
        if (rate != 88200.0) {
            const GeneratedRecord g = generateRecord(rate);
            record = g.record;
            std::printf("%6.0f Hz: fit rms %.3g over %d points after %d iterations\n", rate, g.fitRms, g.fitPoints,
                        g.iterations);
        } else {
            std::printf("%6.0f Hz: the given record\n", rate);
        }
        const std::string path = folder + "/qs_b0_" + std::to_string(t.base) + "x" + std::to_string(t.ratio) + ".dat";
        const NetworkRecord::Bytes bytes = record.toBytes();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "recordgen: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
