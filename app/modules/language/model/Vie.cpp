/*
 * Holds the app's texts in Vietnamese as one compile-time constant that a Vie object takes over
 * when it is built; LanguageManager makes one for the code "vi". The initialisers have to keep the
 * order of the members in Texts, and the rows of comments are told apart by position alone. Two
 * info texts are pairs of literals that the compiler joins, and the space ending the first piece
 * keeps "người" and "thương" apart.
 */
#include "app/modules/language/model/Vie.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Hợp tên",
    .palmMatch = "Xem chỉ tay",
    .photoMatch = "Hợp ảnh",
    .pickTest = "Chọn bài test",
    .test = "Thử",
    .back = "Quay lại",
    .yourPalm = "Tay của bạn",
    .theirPalm = "Tay người ấy",
    .yourPhoto = "Ảnh của bạn",
    .theirPhoto = "Ảnh người ấy",
    .yourName = "Tên của bạn",
    .theirName = "Tên người ấy",
    .camera = "Máy ảnh",
    .gallery = "Thư viện",
    .select = "Chọn",
    .analysing = "Đang phân tích",
    .again = "Thử lại",
    .moreGame = "Thêm trò chơi",
    .facebookNotSupported = "Không hỗ trợ Facebook.",
    .imageNotSupported = "Ảnh này không được hỗ trợ.",
    .warning = "Lưu ý",
    .nameMatchTitle = "Tên hai bạn hợp nhau XX%",
    .palmMatchTitle = "Chỉ tay hai bạn hợp nhau XX%",
    .photoMatchTitle = "Ảnh hai bạn hợp nhau XX%",
    .nameMatchInfo =
        "Thuật toán ngôn ngữ 12.000 năm tuổi lần theo định mệnh viết sẵn để đưa bạn đến với người "
        "thương.",
    .palmMatchInfo =
        "Thuật toán xem chỉ tay 6.000 năm tuổi đọc các đường chỉ tay để đưa bạn đến với người "
        "thương.",
    .photoMatchInfo =
        "Thuật toán nhiếp ảnh 70 năm tuổi phân tích ảnh để đưa bạn đến với người thương.",
    .loadingText = "Đang tải...",
    .yourPhotoChosen = "Ảnh của bạn, đã chọn",
    .theirPhotoChosen = "Ảnh người ấy, đã chọn",
    .share = "Chia sẻ",
    .ok = "OK",
    .advert = "Quảng cáo",
    .closeAdvert = "Đóng quảng cáo",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Yêu đâu có dễ; quên đi!", "Hãy tìm tình yêu ở nơi khác.",
         "Phương trình này thiếu tình yêu."},
        {"Ai đó cần cố gắng hơn!", "Hmm... Còn nhiều việc phải làm...",
         "Cơ hội thấp, tìm người khác đi!"},
        {"Đến lúc nói ra cảm xúc rồi!", "Bí quyết là đúng thời điểm.",
         "Chuyện này có thể rẽ theo hướng nào cũng được."},
        {"Vẫn còn hy vọng; hãy vun đắp những gì đang có.", "Thú vị, cố gắng thêm sẽ tốt hơn.",
         "Chút nỗ lực nữa là tình yêu đích thực trong tầm tay."},
        {"Không tệ! Đừng bỏ cuộc!", "Tuyệt! Cứ thế tiến lên!", "Hai bạn đang đi đúng hướng."},
        {"Hai bạn có điều gì đó thật đặc biệt!", "Hoàn hảo! Chẳng cần thử nữa.",
         "Bạn đã tìm thấy tình yêu đích thực!"},
    }},
};

}  // namespace

Vie::Vie() {
    // The labels use "của bạn" for the user and "người ấy" for the other person, while the titles
    // address both with "hai bạn"; keep the three apart when rewording. Many letters carry marks
    // that take more than one byte in UTF-8, so the byte length of a text is larger than its count
    // of letters.
    fill(TEXTS);
}
