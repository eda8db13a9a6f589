/*
 * Moves a waiting pair of names into the two fields once the view is built.
 */
#include "app/screens/name/controller/NameScreenMed.hpp"

#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"

NameScreenMed::NameScreenMed() : TestScreenMed(ScreenList::NAME) {}

void NameScreenMed::viewBuilt() {
    const auto names = NamesLink::takePending();
    if (!names) return;
    auto& v = view<NameScreenVC>();
    // The fields are null until the view makes them, and again after its releaseInputs.
    if (!v.yourNameInput() || !v.theirNameInput()) return;
    v.yourNameInput()->setText(names->first);
    v.theirNameInput()->setText(names->second);
    // A filled field shows no prompt, as after typing.
    v.yourNamePrompt()->setVisible(v.yourNameInput()->text().empty());
    v.theirNamePrompt()->setVisible(v.theirNameInput()->text().empty());
}
