#include "app/modules/language/model/Pol.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Test imion",
    .palmMatch = "Czytanie z dłoni",
    .photoMatch = "Test zdjęć",
    .pickTest = "Wybierz test",
    .test = "Sprawdź",
    .back = "Wróć",
    .yourPalm = "Twoja dłoń",
    .theirPalm = "Dłoń sympatii",
    .yourPhoto = "Twoje zdjęcie",
    .theirPhoto = "Zdjęcie sympatii",
    .yourName = "Twoje imię",
    .theirName = "Imię sympatii",
    .camera = "Aparat",
    .gallery = "Galeria",
    .select = "Wybierz",
    .analysing = "Analizuję",
    .again = "Jeszcze raz",
    .moreGame = "Więcej gier",
    .facebookNotSupported = "Facebook nie jest obsługiwany.",
    .imageNotSupported = "Ten obraz nie jest obsługiwany.",
    .warning = "Uwaga",
    .nameMatchTitle = "Wasze imiona pasują w XX%",
    .palmMatchTitle = "Wasze dłonie pasują w XX%",
    .photoMatchTitle = "Wasze zdjęcia pasują w XX%",
    .nameMatchInfo =
        "12\u00A0000-letni algorytm językowy odczytuje Twoje zapisane przeznaczenie, by połączyć "
        "Cię z miłością.",
    .palmMatchInfo =
        "6000-letni algorytm chiromancji czyta linie Twojej dłoni, by połączyć Cię z miłością.",
    .photoMatchInfo =
        "70-letni algorytm fotograficzny analizuje Twoje zdjęcia, by połączyć Cię z miłością.",
    .loadingText = "Wczytywanie...",
    .yourPhotoChosen = "Twoje zdjęcie, wybrane",
    .theirPhotoChosen = "Zdjęcie sympatii, wybrane",
    .share = "Udostępnij",
    .ok = "OK",
    .advert = "Reklama",
    .closeAdvert = "Zamknij reklamę",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Miłość nie jest łatwa; daj sobie spokój!", "Szukaj miłości gdzie indziej.",
         "W tym równaniu brakuje miłości."},
        {"Ktoś musi się bardziej postarać!", "Hmm... Dużo pracy przed wami...",
         "Marne szanse, poszukaj kogoś innego!"},
        {"Czas powiedzieć, co czujesz!", "Cały sekret tkwi w wyczuciu chwili.",
         "To może pójść w każdą stronę."},
        {"Jest nadzieja; dbajcie o to, co macie.", "Ciekawe, z odrobiną pracy może być lepiej.",
         "Trochę wysiłku, a prawdziwa miłość będzie w zasięgu."},
        {"Nieźle! Nie poddawaj się!", "Super! Tak trzymaj!", "Jesteście na dobrej drodze."},
        {"Macie w sobie coś wyjątkowego!", "Idealnie! Nie trzeba tego sprawdzać.",
         "Prawdziwa miłość znaleziona!"},
    }},
};

}  // namespace

Pol::Pol() {
    // The wording speaks to the user in the singular ("Twoja dłoń") and to the couple in the
    // plural ("Wasze dłonie"). A changed text should keep to that, since the two forms mark whose
    // palm, photo or name is meant.
    fill(TEXTS);
}
