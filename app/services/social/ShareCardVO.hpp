// What a share carries beside its share record: the result card as a PNG, the name the card's
// file takes, and for the name test the link that opens the same test with both names filled.
// The record itself stays as it is.
#pragma once

#include <memory>
#include <string>

class ShareCardVO {
public:
    // PNG bytes; nullptr when no card could be made.
    std::shared_ptr<const std::string> png;
    std::string fileName;
    // Empty for the picture tests.
    std::string namesLink;
};
