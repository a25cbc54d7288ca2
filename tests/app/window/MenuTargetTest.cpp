#include "app/window/MenuTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Action = MenuEntry::Action;
using Item = MenuTarget::Item;

TEST(MenuTargetTest, TagsIndexTheActionsOfTheLatestMenuOnly) {
    MenuTarget target;
    std::vector<Action> chosen;
    target.onChoose = [&](const Action& action) {
        chosen.push_back(action);
    };

    const std::vector<Item> items = target.menu({{"Pause Ticker", Action::SetTickerPaused{true}, false},
                                                 MenuEntry::separator(),
                                                 {"Demo Mode", Action::SetDemo{false}, true},
                                                 {"Quit Lumaro", Action::Quit{}, false}});
    // A separator takes no tag, so the tags after it stay the actions' indices.
    EXPECT_EQ(items, (std::vector<Item>{{"Pause Ticker", 0, false},
                                        {"", std::nullopt, false},
                                        {"Demo Mode", 1, true},
                                        {"Quit Lumaro", 2, false}}));
    target.chosen(1);
    target.chosen(3);
    target.chosen(-1);
    EXPECT_EQ(chosen, (std::vector<Action>{Action::SetDemo{false}}));

    // A new menu forgets the old one's actions: its tag 2 acts no more.
    target.menu({{"Refresh Now", Action::Refresh{}, false}});
    target.chosen(2);
    target.chosen(0);
    EXPECT_EQ(chosen, (std::vector<Action>{Action::SetDemo{false}, Action::Refresh{}}));

    target.onChoose = nullptr;
    target.chosen(0);
    EXPECT_EQ(chosen.size(), 2u);
}

} // namespace
} // namespace corvane
