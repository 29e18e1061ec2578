// The lobby entry step's choice and grace period as plain rules.
#include "lobby/AdvertEntry.h"

#include <gtest/gtest.h>

namespace {

using lobby::AdvertEntry::Choice;
using lobby::AdvertEntry::choose;
using lobby::AdvertEntry::graceOver;

TEST(AdvertEntryRules, TheGracePeriodEndsStrictlyAfter900Seconds) {
    constexpr std::int64_t created = 1'800'000'000;
    EXPECT_FALSE(graceOver(created, created));
    EXPECT_FALSE(graceOver(created + 900, created));
    EXPECT_TRUE(graceOver(created + 901, created));
    // A clock set back before the profile's creation shows nothing.
    EXPECT_FALSE(graceOver(created - 5000, created));
}

// Every draw of the default range 1..10 in each of the four situations.
TEST(AdvertEntryRules, TheDrawOverTheDefaultRange) {
    struct Case {
        bool cached, promotion;
        const char* expected; // draws 1..10: S special offer, I interstitial, F full page
    };
    for (const Case c : {Case{true, true, "SIIIIIFFFF"}, Case{true, false, "SIIIIIIIII"},
                         Case{false, true, "SFFFFFFFFF"}, Case{false, false, "SSSSSSSSSS"}}) {
        SCOPED_TRACE(::testing::Message() << "cached " << c.cached << ", promotion " << c.promotion);
        std::string got;
        for (std::int64_t r = 1; r <= 10; ++r) {
            switch (choose(r, c.cached, c.promotion, true)) {
            case Choice::SpecialOffer: got += 'S'; break;
            case Choice::Interstitial: got += 'I'; break;
            case Choice::FullPage: got += 'F'; break;
            case Choice::None: got += '-'; break;
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AdvertEntryRules, AWithdrawnPromotionOnTheFullPageDrawShowsNothing) {
    EXPECT_EQ(choose(7, true, true, false), Choice::None);
    EXPECT_EQ(choose(2, false, true, false), Choice::None);
    // The interstitial and special-offer draws do not look at the flag.
    EXPECT_EQ(choose(3, true, true, false), Choice::Interstitial);
    EXPECT_EQ(choose(1, false, true, false), Choice::SpecialOffer);
}

} // namespace
