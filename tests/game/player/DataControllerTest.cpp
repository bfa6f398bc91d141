// The upgrade levels store against a real store file.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/player/DataController.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

// Seven significant digits, as the values are quoted.
std::string Digits7(float value) {
    char text[32];
    // The %g format drops trailing zeros, so 30.0f prints as "30", while an error built up by
    // repeated addition shows in the last digit, as in "38.40001".
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// Each test gets its own folder and engine, so a level stored by one test is not there for the
// next. The folder is declared before the engine because the store's file lies in it: it is built
// first and destroyed last.
class UpgradeLevels : public ::testing::Test {
protected:
    UpgradeLevels() { engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite"))); }
    engine::KeyValueStore& Store() { return engine::PlayerStore(); }

    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
};

TEST_F(UpgradeLevels, AnEmptyStoreReadsLevelOneAndStoresIt) {
    EXPECT_EQ(DataController::Get_Health_Level(), 1);
    // The fallback of -1 differs from the level expected, so reading 1 here proves that the key
    // was really stored.
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY", -1), 1);
    EXPECT_FALSE(Store().HasKey("HEALING_LEVEL_KEY"));  // each key is written by its own read
    EXPECT_EQ(DataController::Get_Healing_Level(), 1);
    EXPECT_EQ(Store().GetInt("HEALING_LEVEL_KEY", -1), 1);
}

TEST_F(UpgradeLevels, IncreasingFromAnEmptyStoreWritesTwo) {
    DataController::Increase_Health_Level(1);
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY"), 2);
    EXPECT_EQ(DataController::Get_Health_Value(), 31.4f);
    // The healing key is still missing at this point and counts as level 1, so raising it by 3
    // gives 4.
    DataController::Increase_Healing_Level(3);
    EXPECT_EQ(DataController::Get_Healing_Level(), 4);
    EXPECT_EQ(DataController::Get_Health_Level(), 2);  // the levels are independent
}

TEST_F(UpgradeLevels, ValuesAddOneSinglePrecisionStepPerLevel) {
    struct Row {
        int level;
        const char* health;
        const char* healing;
    };
    // A level adds one step less than its number: level 50 gives 30 + 49 * 1.4 = 98.6 and 5 + 49 *
    // 0.5 = 29.5, not the full 100 and 30. Level 60 reads as 50, and levels below 1 add no step.
    const Row rows[] = {
        {1, "30", "5"},           {2, "31.4", "5.5"},         {5, "35.6", "7"},
        {7, "38.40001", "8"},     {10, "42.60001", "9.5"},    {25, "63.60003", "17"},
        {50, "98.60007", "29.5"}, {60, "98.60007", "29.5"},   {0, "30", "5"},
        {-3, "30", "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        Store().SetInt("HEALTH_LEVEL_KEY", row.level);
        Store().SetInt("HEALING_LEVEL_KEY", row.level);
        EXPECT_EQ(Digits7(DataController::Get_Health_Value()), row.health);
        EXPECT_EQ(Digits7(DataController::Get_Healing_Value()), row.healing);
    }
}

TEST_F(UpgradeLevels, LevelSevenIsOneUnitInTheLastPlaceAboveASingleMultiplication) {
    Store().SetInt("HEALTH_LEVEL_KEY", 7);
    const float multiplied = 30.0f + 6.0f * (70.0f / 50.0f);
    const float added = DataController::Get_Health_Value();
    // Six rounded additions of 1.4 end one float above the single product 38.4. The second
    // argument of nextafter only gives the direction, upwards.
    EXPECT_EQ(added, std::nextafter(multiplied, 1000.0f));
}

// The values as they were first defined: one single-precision addition per level, however many.
float SummedStepByStep(int level, int original, int max) {
    const float step = static_cast<float>(max - original) / 50.0f;
    float value = static_cast<float>(original);
    for (int i = 1; i < level; ++i) {
        const float next = value + step;
        // Once a step is too small to change the value, no later one can, so stopping leaves the
        // sum the same. With a step of 0.5 that happens at 8388608, where neighbouring floats are
        // 1 apart.
        if (next == value) break;
        value = next;
    }
    return value;
}

TEST_F(UpgradeLevels, EveryLevelUpToTheHighestSoldIsBitForBitTheStepByStepSum) {
    engine::LogCapture log;
    for (int level = -2; level <= DataController::Max_Health_Level; ++level) {
        SCOPED_TRACE(level);
        Store().SetInt("HEALTH_LEVEL_KEY", level);
        Store().SetInt("HEALING_LEVEL_KEY", level);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(DataController::Get_Health_Value()),
                  std::bit_cast<std::uint32_t>(SummedStepByStep(level, 30, 100)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(DataController::Get_Healing_Value()),
                  std::bit_cast<std::uint32_t>(SummedStepByStep(level, 5, 30)));
    }
    // Levels below 1 and the highest level itself are read without a warning.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UpgradeLevels, AStoredLevelAboveTheHighestSoldReadsAsItOnceLoggedAndTakesNoTime) {
    engine::LogCapture log;
    Store().SetInt("HEALTH_LEVEL_KEY", 1'000'000'000);
    const auto start = std::chrono::steady_clock::now();
    for (int lookup = 0; lookup < 1000; ++lookup) {
        EXPECT_EQ(DataController::Get_Health_Value(), SummedStepByStep(50, 30, 100)) << lookup;
        // One wrong value would be wrong at every lookup, so the loop stops rather than report it
        // a thousand times.
        if (::testing::Test::HasFailure()) break;
    }
    // A thousand lookups of the step-by-step sum at this level took over 16 s; these take well under 1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(DataController::Get_Health_Level(), DataController::Max_Health_Level);
    // More than a thousand reads of the same stored level leave a single line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "upgrades: the stored HEALTH_LEVEL_KEY 1000000000 is above the highest level sold (50); using 50");
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY"), 1'000'000'000);  // the store is left as it is

    Store().SetInt("HEALING_LEVEL_KEY", std::numeric_limits<int>::max());
    EXPECT_EQ(DataController::Get_Healing_Value(), 29.5f);
    // The healing key gets a line of its own, although the health key has already been reported.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("HEALING_LEVEL_KEY 2147483647"), std::string::npos) << log.Lines()[1];
}

TEST_F(UpgradeLevels, RaisingALevelSaturatesInsteadOfWrapping) {
    Store().SetInt("HEALTH_LEVEL_KEY", DataController::Max_Health_Level);
    // The true sum, 50 + 2147483647, does not fit an int, so the largest int is stored.
    DataController::Increase_Health_Level(std::numeric_limits<int>::max());  // no wrap to a negative level
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY"), std::numeric_limits<int>::max());
    Store().SetInt("HEALING_LEVEL_KEY", std::numeric_limits<int>::min());
    DataController::Increase_Healing_Level(-1);
    // Reading caps a level only from above: a very low one comes back as stored.
    EXPECT_EQ(DataController::Get_Healing_Level(), std::numeric_limits<int>::min());
}

}  // namespace
