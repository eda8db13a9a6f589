/*
 * Holds the app's texts in Brazilian Portuguese as one compile-time constant that a Por object
 * takes over when it is built. LanguageManager makes it for the code "pt", which the language
 * choice yields for "pt" and "pt-BR" but not for "pt-PT", so the wording can be Brazilian
 * throughout. The initialisers have to keep the order of the members in Texts. Two info texts are
 * written as pairs of literals that the compiler joins; the space ending the first piece keeps
 * "seu" and "amor" from running together.
 */
#include "app/modules/language/model/Por.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Teste de nomes",
    .palmMatch = "Leitura da mão",
    .photoMatch = "Teste de fotos",
    .pickTest = "Escolha seu teste",
    .test = "Testar",
    .back = "Voltar",
    .yourPalm = "Sua mão",
    .theirPalm = "Mão do crush",
    .yourPhoto = "Sua foto",
    .theirPhoto = "Foto do crush",
    .yourName = "Seu nome",
    .theirName = "Nome do crush",
    .camera = "Câmera",
    .gallery = "Galeria",
    .select = "Escolha",
    .analysing = "Analisando",
    .again = "De novo",
    .moreGame = "Mais jogos",
    .facebookNotSupported = "O Facebook não está disponível.",
    .imageNotSupported = "Essa imagem não é compatível.",
    .warning = "Atenção",
    .nameMatchTitle = "Seus nomes combinam XX%",
    .palmMatchTitle = "Suas mãos combinam XX%",
    .photoMatchTitle = "Suas fotos combinam XX%",
    .nameMatchInfo =
        "Um algoritmo linguístico de 12.000 anos segue seu destino escrito para encontrar o seu "
        "amor.",
    .palmMatchInfo =
        "Um algoritmo de quiromancia de 6.000 anos lê as linhas da sua mão para encontrar o seu "
        "amor.",
    .photoMatchInfo =
        "Um algoritmo fotográfico de 70 anos analisa suas fotos para encontrar o seu amor.",
    .loadingText = "Carregando...",
    .yourPhotoChosen = "Sua foto, escolhida",
    .theirPhotoChosen = "Foto do crush, escolhida",
    .share = "Compartilhar",
    .ok = "OK",
    .advert = "Anúncio",
    .closeAdvert = "Fechar anúncio",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"O amor não é fácil; esquece!", "Procure o amor em outro lugar.",
         "Falta amor nessa equação."},
        {"Alguém precisa se esforçar mais!", "Hmm... Tem muito trabalho pela frente...",
         "Chances baixas, procure outra pessoa!"},
        {"Está na hora de dizer o que você sente!", "O segredo é o momento certo.",
         "Isso pode dar certo ou não."},
        {"Tem esperança; cuide do que vocês têm.", "Interessante, com esforço pode melhorar.",
         "Com um pouco de esforço, o amor verdadeiro está à vista."},
        {"Nada mal! Não desista!", "Ótimo! Continue assim!", "Vocês estão no caminho certo."},
        {"Vocês têm algo especial!", "Perfeito! Nem precisa testar.",
         "Você encontrou seu amor verdadeiro!"},
    }},
};

}  // namespace

Por::Por() {
    // Copies the texts as they stand, with XX still in the three titles, as in "Seus nomes
    // combinam XX%". The word "crush" marks the other person's palm, photo and name, where "Sua"
    // and "Seu" mark the user's, so a rewording has to change those labels together.
    fill(TEXTS);
}
