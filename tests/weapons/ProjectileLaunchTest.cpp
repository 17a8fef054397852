// Launching: a shot whose type is a ship becomes that ship (its settings
// decide fraction, spawn parent and equipment), and a player who controls the
// shooter takes over what was fired.
#include "weapons/WeaponTestSupport.h"

#include "core/Random.h"
#include "core/Settings.h"
#include "world/Player.h"

namespace {

class ProjectileLaunchTest : public WeaponFixture {
  protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        Child = AddHull(4, 4, 2);
        Hull(Child).MaxSpeed = 8;
        Launcher = AddShot();
        Shot(Launcher).IsShip = Child + 1;
        Shooter = AddHull(6, 6, 3);
        ResizeAllCrossTables();
    }
    // A shot of the launcher type from the shooter, as its slot leaves it.
    std::shared_ptr<Projectile> FromShooter(const std::shared_ptr<Ship>& shooter) {
        auto p = Fire(Launcher, 40, 50, 30, 6, kGreen);
        p->ParentObject = shooter;
        p->SetZOrder(12);
        p->TurnSpeed = 1.5f;
        p->Name = "drone";
        return p;
    }
    std::shared_ptr<Ship> LastShip() {
        return Ship::ShipList.Items[static_cast<size_t>(Ship::ShipList.ItemCount - 1)];
    }
    int32_t Child = 0, Launcher = 0, Shooter = 0;
};

TEST_F(ProjectileLaunchTest, ALaunchedShipTakesThePlaceAndMotionOfTheShot) {
    auto shooter = Ship::Create(Shooter, 0, 0);
    auto p = FromShooter(shooter);
    EXPECT_EQ(p->Launch(0), 1);
    EXPECT_EQ(p->Removed, 1);
    const std::shared_ptr<Ship> ship = LastShip();
    ASSERT_NE(ship, shooter);
    EXPECT_EQ(ship->TypeIndex, Child);
    EXPECT_EQ(ship->XPos, 40);
    EXPECT_EQ(ship->YPos, 50);
    EXPECT_EQ(ship->Angle, 30);
    EXPECT_FLOAT_EQ(ship->SpeedTemp, 6);
    EXPECT_FLOAT_EQ(ship->SollSpeed, 6);
    EXPECT_FLOAT_EQ(ship->EngineLevel, 0.75f);
    EXPECT_EQ(ship->ZOrder, 12);
    EXPECT_EQ(ship->TurnSpeed, 1.5f);
    EXPECT_EQ(ship->Name, "drone");
    EXPECT_EQ(ship->SpawnParent, nullptr) << "without settings bit 2";
    EXPECT_NE(ship->Fraction, kGreen) << "without settings bit 0";
    // With its own engine the ship's wanted speed is the engine's.
    Shot(Launcher).HasOwnEngine = 1;
    Shot(Launcher).OwnEngineSpeed = 20;
    Shot(Launcher).ShipSettings = 1;
    FromShooter(shooter)->Launch(0);
    EXPECT_FLOAT_EQ(LastShip()->SollSpeed, 20);
    EXPECT_FLOAT_EQ(LastShip()->EngineLevel, 1);
    EXPECT_EQ(LastShip()->Fraction, kGreen);
}

TEST_F(ProjectileLaunchTest, ASpawnedShipRecordsItsParentOnlyFromAValidSlot) {
    Shot(Launcher).ShipSettings = 4;
    OneStepMode(kGun, 1);
    auto shooter = Ship::Create(Shooter, 0, 0);
    shooter->SetEquipSlotContent(1, kGun, 0, nullptr, -1);
    struct Case {
        int32_t slot;
        bool recorded;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {-1, false}, {3, false}, {2147483647, false}}) {
        SCOPED_TRACE(c.slot);
        FromShooter(shooter)->Launch(c.slot);
        const std::shared_ptr<Ship> ship = LastShip();
        EXPECT_EQ(ship->SpawnParent == shooter, c.recorded);
        if (!c.recorded) continue;
        EXPECT_EQ(ship->SpawnProjType, Launcher);
        EXPECT_EQ(ship->SpawnEquipSlotNum, 1);
        EXPECT_EQ(ship->SpawnComType, kGun);
        EXPECT_EQ(ship->HMETimer, General.HMEDelay);
    }
}

TEST_F(ProjectileLaunchTest, AShipFromTheShootersCargoIsEquippedByItsDrawsInOrder) {
    Shot(Launcher).ShipSettings = 8;
    // Weights: entry 0 the empty slot, entry c + 1 commodity c.
    Hull(Child).EquipmentSlots[0].DefaultContent = {1, 0, 3, 0, 0, 0}; // empty 1, gun 3
    Hull(Child).EquipmentSlots[1].DefaultContent = {1, 0, 2, 2, 0, 0}; // empty 1, gun 2, pod 2
    Hull(Child).DefaultCargoContent.assign(static_cast<size_t>(Commodity::TypeCount()), {0, 0});
    Hull(Child).DefaultCargoContent[kOre] = {1, 3};
    Ship::SetDefaultConfigurationCount(Child, 2);
    Hull(Child).DefaultConfigurations[0].Chance = 10;
    Hull(Child).DefaultConfigurations[0].Items = {kPod + 1, kPod + 1};
    Hull(Child).DefaultConfigurations[1].Chance = 10;
    Hull(Child).DefaultConfigurations[1].Items = {0, 0}; // no items: weighs nothing

    for (int32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        FreshWorld();
        auto shooter = Ship::Create(Shooter, 0, 0);
        shooter->AddCargo(kGun, 2, 0, nullptr, -1);
        shooter->AddCargo(kPod, 1, 0, nullptr, -1);
        shooter->AddCargo(kOre, 2, 0, nullptr, -1);
        auto p = FromShooter(shooter);
        SeedRnd(seed);
        p->Launch(-1);
        const std::shared_ptr<Ship> ship = LastShip();
        const int32_t after = RndSeed();

        // The replay: Ship.Create's own draws (as a scratch ship makes them),
        // then one draw per slot, one per commodity type, one for the
        // configurations.
        SeedRnd(seed);
        Ship::Create(Child, 0, 0)->Remove();
        const int32_t r0 = Rand(0, 4);
        const int32_t slot0 = r0 <= 1 ? 0 : kGun + 1;
        const int32_t r1 = Rand(0, 5);
        const int32_t slot1 = r1 <= 1 ? 0 : (r1 <= 3 ? kGun + 1 : kPod + 1);
        int32_t ore = 0;
        for (int32_t c = 0; c < Commodity::TypeCount(); ++c) {
            const int32_t n = Rand(Hull(Child).DefaultCargoContent[static_cast<size_t>(c)][0],
                                   Hull(Child).DefaultCargoContent[static_cast<size_t>(c)][1]);
            if (c == kOre) ore = std::min(n, 2);
        }
        // The pod still in the cargo fills one of record 0's two slots:
        // Round(10 * 1 / 2) = 5; record 1 weighs 0.
        const bool podLeft = slot1 != kPod + 1;
        Rand(0, podLeft ? 5 : 0);
        EXPECT_EQ(after, RndSeed());
        // Record 0 is chosen; its pod goes only into a slot left empty.
        const int32_t want0 = slot0 == 0 && podLeft ? kPod + 1 : slot0;
        const int32_t want1 = slot1 == 0 && podLeft && want0 != kPod + 1 ? kPod + 1 : slot1;
        EXPECT_EQ(ship->EquipSlotContent[0], want0);
        EXPECT_EQ(ship->EquipSlotContent[1], want1);
        EXPECT_EQ(ship->CountInCargo(kOre), ore);
        EXPECT_EQ(shooter->CountInCargo(kOre), 2 - ore);
        EXPECT_EQ(shooter->CountInCargo(kGun) + ship->CountEquipped(kGun), 2) << "items move, none is lost";
        EXPECT_EQ(shooter->CountInCargo(kPod) + ship->CountEquipped(kPod), 1);
    }
}

TEST_F(ProjectileLaunchTest, APlayerTakesOverWhatItsShipFired) {
    struct Case {
        uint8_t mode;
        bool controlled, control, shooterKept;
    };
    const std::vector<Case> cases = {
        {0, false, false, true}, {1, true, false, true}, {2, true, true, true}, {3, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode});
        FreshWorld();
        for (uint8_t asShip : {0, 1}) {
            SCOPED_TRACE(int{asShip});
            Shot(Launcher).IsShip = asShip == 1 ? Child + 1 : 0;
            Shot(Launcher).PlayerControlMode = c.mode;
            auto shooter = Ship::Create(Shooter, 0, 0);
            auto player = Player::Create(nullptr);
            player->SetControlObject(shooter);
            player->AddControlled(shooter);
            player->HomeBase = shooter;
            auto p = FromShooter(shooter);
            p->Launch(-1);
            const std::shared_ptr<GameObject> launched =
                asShip == 1 ? std::static_pointer_cast<GameObject>(LastShip()) : p;
            EXPECT_EQ(player->ControlledList.IndexOf(launched) >= 0, c.controlled);
            EXPECT_EQ(player->ControlObject == launched, c.control);
            EXPECT_EQ(player->ControlledList.IndexOf(shooter) >= 0, c.shooterKept);
            EXPECT_EQ(player->HomeBase == launched, c.mode == 3);
            player->Remove();
        }
    }
}

} // namespace

namespace {

// A launched fighter whose type attacks the shot's target: it fights that
// target from its first frame, though it would find none by itself (its
// search radius is 0), and keeps it frame after frame while it may fight.
// Without the setting, the attack permission or a target it stays idle.
TEST_F(ProjectileLaunchTest, ALaunchedFighterFightsTheShotsTargetWhileItMayFight) {
    ShipRow& child = Hull(Child);
    child.DefaultAI.assign(static_cast<size_t>(Fraction::TypeCount()), 1 << ShipAI::Attack);
    child.AttackTargetGetRadius = 0;
    child.DefendTargetGetRadius = 0;
    child.AttackTargetAbortRadius = 5000;
    child.AIFightWithoutWeapon = 1;
    child.MaxArmor = 100;
    auto shooter = Ship::Create(Shooter, 0, 0);
    auto target = Ship::Create(HullType, 600, 0);
    target->SetFraction(kBlue, 0);
    struct Case {
        uint8_t settings;
        int32_t ai;
        bool withTarget;
        bool fights;
    };
    for (const Case& c : std::vector<Case>{{1 | 2, 1 << ShipAI::Attack, true, true},
                                           {1, 1 << ShipAI::Attack, true, false},
                                           {1 | 2, 1 << ShipAI::FightGivenTarget, true, false},
                                           {1 | 2, 1 << ShipAI::Attack, false, false}}) {
        SCOPED_TRACE(::testing::Message() << int{c.settings} << " ai " << c.ai << " target " << c.withTarget);
        child.DefaultAI.assign(static_cast<size_t>(Fraction::TypeCount()), c.ai);
        Shot(Launcher).ShipSettings = c.settings;
        auto shot = FromShooter(shooter);
        shot->Fraction = kRed;
        if (c.withTarget) shot->TargetObject = target;
        shot->Launch(-1);
        const std::shared_ptr<Ship> fighter = LastShip();
        ASSERT_NE(fighter, shooter);
        EXPECT_EQ(fighter->CurrentActivity == static_cast<uint8_t>(AIActivity::Fight), c.fights);
        EXPECT_EQ(fighter->ActivityTarget == target, c.fights);
        // Frames of its pilot, each with a new choice due.
        for (int frame = 0; frame < 20; ++frame) {
            fighter->ActivityCheckTimer = 1e9f;
            fighter->GNATTimer = 1e9f;
            fighter->ProcessAI();
        }
        EXPECT_EQ(fighter->CurrentActivity == static_cast<uint8_t>(AIActivity::Fight), c.fights);
        EXPECT_EQ(fighter->ActivityTarget == target, c.fights);
        EXPECT_EQ(fighter->ScannerSelect == target, c.fights);
        fighter->Remove();
    }
    // A forced fight ends as the pilot may no longer fight: the target left.
    Shot(Launcher).ShipSettings = 1 | 2;
    child.DefaultAI.assign(static_cast<size_t>(Fraction::TypeCount()), 1 << ShipAI::Attack);
    auto shot = FromShooter(shooter);
    shot->Fraction = kRed;
    shot->TargetObject = target;
    shot->Launch(-1);
    const std::shared_ptr<Ship> fighter = LastShip();
    ASSERT_EQ(fighter->ActivityTarget, target);
    target->Remove();
    fighter->CleanupReferences();
    fighter->ActivityCheckTimer = 1e9f;
    fighter->ProcessAI();
    EXPECT_EQ(fighter->CurrentActivity, 0);
    EXPECT_EQ(fighter->ActivityTarget, nullptr);
}

} // namespace
