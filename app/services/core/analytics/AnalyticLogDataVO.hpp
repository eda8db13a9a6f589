// One analytics event: category, action, label and value, plus a payload no adapter reads.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <utility>

class AnalyticLogDataVO {
public:
    AnalyticLogDataVO() = default;
    AnalyticLogDataVO(std::string category, std::string action, std::string label = "",
                      std::int32_t value = 0, std::any param = {})
        : category(std::move(category)),
          action(std::move(action)),
          label(std::move(label)),
          value(value),
          param(std::move(param)) {}

    std::string category;
    std::string action;
    std::string label;
    std::int32_t value = 0;
    std::any param;
};
