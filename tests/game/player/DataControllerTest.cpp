// The upgrade levels store against a real store file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/player/DataController.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

// Seven significant digits, as the values are quoted.
std::string Digits7(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

class UpgradeLevels : public ::testing::Test {
protected:
    UpgradeLevels() { engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite"))); }
    engine::KeyValueStore& Store() { return engine::PlayerStore(); }

    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
};

TEST_F(UpgradeLevels, AnEmptyStoreReadsLevelOneAndStoresIt) {
    EXPECT_EQ(DataController::Get_Health_Level(), 1);
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY", -1), 1);
    EXPECT_FALSE(Store().HasKey("HEALING_LEVEL_KEY"));  // each key is written by its own read
    EXPECT_EQ(DataController::Get_Healing_Level(), 1);
    EXPECT_EQ(Store().GetInt("HEALING_LEVEL_KEY", -1), 1);
}

TEST_F(UpgradeLevels, IncreasingFromAnEmptyStoreWritesTwo) {
    DataController::Increase_Health_Level(1);
    EXPECT_EQ(Store().GetInt("HEALTH_LEVEL_KEY"), 2);
    EXPECT_EQ(DataController::Get_Health_Value(), 31.4f);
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
    const Row rows[] = {
        {1, "30", "5"},           {2, "31.4", "5.5"},         {5, "35.6", "7"},
        {7, "38.40001", "8"},     {10, "42.60001", "9.5"},    {25, "63.60003", "17"},
        {50, "98.60007", "29.5"}, {60, "112.6001", "34.5"},   {0, "30", "5"},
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
    EXPECT_EQ(added, std::nextafter(multiplied, 1000.0f));
}

TEST_F(UpgradeLevels, AHugeStoredLevelEndsWhereTheSumStopsGrowingAndRaisingItSaturates) {
    Store().SetInt("HEALTH_LEVEL_KEY", std::numeric_limits<int>::max());
    const float top = DataController::Get_Health_Value();
    EXPECT_GT(top, 1.0e7f);
    EXPECT_EQ(top + 1.4f, top);  // another step would change nothing
    DataController::Increase_Health_Level(1);  // no wrap to a negative level
    EXPECT_EQ(DataController::Get_Health_Level(), std::numeric_limits<int>::max());
    Store().SetInt("HEALING_LEVEL_KEY", std::numeric_limits<int>::min());
    DataController::Increase_Healing_Level(-1);
    EXPECT_EQ(DataController::Get_Healing_Level(), std::numeric_limits<int>::min());
}

}  // namespace
