// Whether PNG files hold the same pixels, pair by pair: png_same A1 B1 [A2 B2 ...]. Prints
// each pair that differs; exit status 0 when none does.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/media/PngCodec.hpp"

namespace {
std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

int main(int argc, char** argv) {
    int differ = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto a = pf::PngCodec::decodePng(slurp(argv[i]));
        const auto b = pf::PngCodec::decodePng(slurp(argv[i + 1]));
        if (!a || !b || !(*a == *b)) {
            std::printf("differs: %s %s\n", argv[i], argv[i + 1]);
            ++differ;
        }
    }
    std::printf("%d pairs compared, %d differ\n", (argc - 1) / 2, differ);
    return differ == 0 ? 0 : 1;
}
