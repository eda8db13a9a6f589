#include "app/modules/language/model/Deu.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Namenstest",
    .palmMatch = "Handlesen",
    .photoMatch = "Fototest",
    .pickTest = "Wähle deinen Test",
    .test = "Testen",
    .back = "Zurück",
    .yourPalm = "Deine Hand",
    .theirPalm = "Hand deines Schwarms",
    .yourPhoto = "Dein Foto",
    .theirPhoto = "Foto deines Schwarms",
    .yourName = "Dein Name",
    .theirName = "Name deines Schwarms",
    .camera = "Kamera",
    .gallery = "Galerie",
    .select = "Auswählen",
    .analysing = "Analysiere",
    .again = "Nochmal",
    .moreGame = "Mehr Spiele",
    .facebookNotSupported = "Facebook wird nicht unterstützt.",
    .imageNotSupported = "Dieses Bild wird nicht unterstützt.",
    .warning = "Hinweis",
    .nameMatchTitle = "Eure Namen passen zu XX\u00A0%",
    .palmMatchTitle = "Eure Hände passen zu XX\u00A0%",
    .photoMatchTitle = "Eure Fotos passen zu XX\u00A0%",
    .nameMatchInfo =
        "Ein 12.000 Jahre alter linguistischer Algorithmus folgt deinem geschriebenen Schicksal "
        "und findet deine große Liebe.",
    .palmMatchInfo =
        "Ein 6.000 Jahre alter Handlese-Algorithmus folgt deinen Handlinien und findet deine große "
        "Liebe.",
    .photoMatchInfo =
        "Ein 70 Jahre alter Foto-Algorithmus liest deine Bilder und findet deine große Liebe.",
    .loadingText = "Lädt...",
    .yourPhotoChosen = "Dein Foto, gewählt",
    .theirPhotoChosen = "Foto deines Schwarms, gewählt",
    .share = "Teilen",
    .ok = "OK",
    .advert = "Werbung",
    .closeAdvert = "Werbung schließen",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Liebe ist nicht leicht; vergiss es!", "Such die Liebe woanders.",
         "In dieser Gleichung fehlt die Liebe."},
        {"Da muss sich jemand mehr anstrengen!", "Hmm... Da gibt’s viel zu tun...",
         "Die Chancen sind gering, such dir jemand anderen!"},
        {"Zeit zu sagen, was du fühlst!", "Das Timing ist das Geheimnis.",
         "Das kann so oder so ausgehen."},
        {"Es gibt Hoffnung; pflegt, was ihr habt.",
         "Interessant, mit etwas Arbeit wird das noch besser.",
         "Mit ein bisschen Mühe ist die wahre Liebe in Sicht."},
        {"Nicht schlecht! Gib nicht auf!", "Super! Weiter so!", "Ihr seid auf dem richtigen Weg."},
        {"Ihr habt etwas ganz Besonderes!", "Perfekt! Da braucht es keinen Test.",
         "Du hast deine wahre Liebe gefunden!"},
    }},
};

}  // namespace

// Construction takes no arguments and reads nothing but the constant table, so two objects of this
// class start out with equal texts.
Deu::Deu() {
    // Copies the characters, not the pointers. Changing a string of this object later leaves the
    // table, and the next object built from it, as they were.
    fill(TEXTS);
}
