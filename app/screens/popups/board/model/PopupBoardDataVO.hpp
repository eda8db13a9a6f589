// The board popup's record. Nothing reads its fields; it is carried as the other records are.
#pragma once

#include <any>
#include <string>
#include <vector>

struct PopupBoardDataVO {
    std::string playersNickname;
    std::vector<std::any> groups;
};
