// A shot fired from a ship's gun flies through the world update and hits a
// hostile ship in the Projectile-Ship pass.
#include "weapons/WeaponTestSupport.h"

#include "core/Settings.h"
#include "world/Camera.h"

namespace {

using ShotInWorldTest = WeaponFixture;

// Runs the whole path of a shot: a slot's action step emits a bolt, GameObject::UpdateAll moves
// it, and the collision pass damages the target and ends the bolt. The ship, its hull row and the
// gun's step must be set up before FireSlot.
TEST_F(ShotInWorldTest, AGunsBoltFliesAndHitsAHostileShip) {
    const int32_t bolt = AddShot();
    Shot(bolt).ColShape = Shape + 1;
    Shot(bolt).StartSpeedMin = Shot(bolt).StartSpeedMax = 20;
    Shot(bolt).Damage = 7;
    ActionStepRecord& step = OneStepMode(kGun, 0);
    step.ActionDelay = {5, 5, 1};
    step.EmitProjectile = bolt + 1;
    step.EmitProjectileNumMin = step.EmitProjectileNumMax = 1;
    const int32_t gunship = AddHull(2, 2, 1);
    Hull(gunship).MaxArmor = 100; // a ship without armour dies in its first update
    // The wide radius and the camera keep both ships in the live part of the world.
    General.UpdateRadius = 100000;
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    auto shooter = Ship::Create(gunship, 0, 0);
    shooter->Angle = 0;
    shooter->Fraction = kRed;
    shooter->Energy = 100;
    shooter->Armor = 100;
    shooter->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
    auto target = HitShip::Make(HullType, 0, -300, kBlue);
    shooter->ActionTimer[0] = 100;
    shooter->FireSlot(0);
    ASSERT_GE(Projectile::ActiveProjectiles.Count(), 1);
    // This pointer keeps the bolt readable after it has left the list.
    const std::shared_ptr<Projectile> shot = Projectile::ActiveProjectiles.Items[0];
    EXPECT_EQ(shot->ParentObject, shooter);
    int frames = 0;
    while (target->Calls.empty() && frames < 40) {
        GameObject::UpdateAll();
        ++frames;
    }
    ASSERT_FALSE(target->Calls.empty());
    // At speed 20, a distance of 300 takes about 15 frames, a little less for the ship's radius.
    EXPECT_GT(frames, 10) << "it flew there";
    EXPECT_EQ(target->Calls[0].Source, shooter.get());
    EXPECT_FLOAT_EQ(target->Calls[0].Amount, 7);
    EXPECT_LT(target->Armor, 100);
    EXPECT_EQ(shot->Removed, 1);
}

} // namespace
