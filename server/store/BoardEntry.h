#pragma once
// One entry of a board as the stores keep it and the renderers show it.

#include <cstdint>
#include <string>

namespace lb {

struct BoardEntry {
    std::string name;              // decoded player name, unique on its board
    std::int32_t score = 0;        // the best score sent for this name
    std::int32_t seconds = 0;      // sent with the best score (0 when absent)
    std::string text;              // sent with the best score (empty when absent)
    std::int64_t dateUnixSeconds = 0;  // when the best score was committed
    std::int64_t sequence = 0;     // commit order of the best score: breaks ties, earlier first
};

}  // namespace lb
