// Commodities: the type table every part of the game asks about goods, items
// and ammunition (CommodityTypes), and floating cargo in space.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/CommodityTypes.h"
#include "world/GameObject.h"

class Ship;

// A floating commodity: goods in no ship and no station (wreckage, ore,
// spilled cargo, a map's containers). It drifts, slows down and turns by its
// type, loses "Armor" (its remaining life) with the world's decay clock, and
// ends when that runs out or a ship collects it.
class Commodity : public GameObject, public CommodityTypes {
  public:
    // Units of the object's commodity type it holds.
    int32_t RealComCount = 0;
    // Ammunition carried, per commodity type.
    std::vector<int32_t> AmmoMap;

    ObjectKind GetObjectKind() const override { return ObjectKind::Commodity; }

    // Floating cargo of that type at (x, y): in the world lists, active, its
    // life drawn from LifeTimeMult, the default fraction, the type's shape and
    // one emitter per PENode record. The creator sets motion and contents.
    // None for a type outside the table.
    static std::shared_ptr<Commodity> Create(int32_t typeIndex, int32_t x, int32_t y);
    // Once: leaves AllCommodityList, and when active ActiveCommodityList and
    // the grid; then the world. Always 1.
    uint8_t Remove() override;
    // Joins or leaves ActiveCommodityList and the grid with the world's
    // active list.
    uint8_t SetActive(uint8_t flag) override;
    // One frame of spin and drift damping, the pull of the flight direction
    // towards the heading, motion, emitters and ageing; ends the object when
    // its life is out. Always 1.
    uint8_t Update() override;
    // "Armor" 0 and the object leaves the world; the first call also starts
    // the type's end-of-life effect, which plays on where the object was.
    // Always 1.
    uint8_t Kill(int32_t sequence) override;
    // Floating cargo takes no damage from weapons or collisions. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    // The FloatingImage's size; 1 without one.
    std::shared_ptr<TImage> GetImage() override;
    // The same sizes without a reference taken to the image: every ship
    // near a crowd of goods asks each one's size each frame.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    // The emitters under it, the image when it is near the view, the emitters
    // over it. 0, and nothing drawn at all, for a type without FloatingImage.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // The object, its RealComCount and a copy of its AmmoMap (into another
    // floating commodity). Always 1.
    uint8_t CopyTo(GameObject& target) override;

    // Unless keep is set: radius 0 puts the object at (x, y); a positive
    // radius anywhere in that disc, a negative one anywhere in the square of
    // half-side |radius|. Always 1.
    uint8_t SetRandomPosition(uint8_t keep, int32_t x, int32_t y, int32_t radius);
    // A ship has taken the object: the type's collection effect starts where
    // it was, and it leaves the world. Always 1.
    uint8_t Collected(Ship& ship);

    // The active floating commodity nearest (x, y) (the first in list order on
    // a tie) other than exclude, dist its distance truncated; none and 0 when
    // there is none. A single active one is the answer even when excluded.
    static std::shared_ptr<Commodity> GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                 const GameObject* exclude);
    // Draws the type's CargoImage as an icon at (x, y), its centre, or with
    // topLeft 1 its scaled top-left corner. Modes: 0 plain, 1 highlighted (a
    // flickering light), 2 marked for buying, 3 marked for selling; any other
    // draws nothing. The shifts change the highlight's colour and alpha.
    // Always 1.
    static uint8_t DrawIcon(int32_t type, int32_t x, int32_t y, uint8_t topLeft, uint8_t mode, float scaleX,
                            float scaleY, float hueShift, float saturationShift, float brightnessShift,
                            float alphaShift);
    // Replaces the update grid of floating commodities by a new empty one.
    // Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);
    // Gives the GUI overlay the columns it draws a held item from. Called once
    // at start-up.
    static void RegisterHeldItemColumns();

    // Ammunition held by an item, a carrier or a container is an array with an
    // amount per commodity type; a shorter array (the shared empty one
    // included) reads 0 for the missing types. Capacities are those of the
    // item on a ship of shipType (ShipTypes adds the ship type's share).

    // The empty ammunition array: no ammunition at all.
    static const std::vector<int32_t>& EmptyAmmo();
    // Per item category, the room the amounts take: the sum of amount x
    // AmmoSize over the types of that category.
    static std::vector<int64_t> GetAmmoCategoryLoads(const std::vector<int32_t>& amounts);
    // 1 when at least one unit of some offered ammunition fits into the item
    // holding `loaded`. A source (the offering holder's type, -1 for none
    // named) that is no ammunition carrier offers nothing; with a source, only
    // ammunition the source type itself can hold counts.
    static uint8_t CanTakeAmmo(int32_t shipType, int32_t item, const std::vector<int32_t>& loaded,
                               int32_t source, const std::vector<int32_t>& offered);
    // Moves from src into dest what the item can take, AMMO type by AMMO type
    // in member order, each within its own capacity and the room its
    // category has left. An entry already above its capacity is cut back to
    // it (the excess is lost); no other entry falls, and src loses exactly
    // what dest gained. Always 1.
    static uint8_t TransferAmmo(int32_t shipType, int32_t item, std::vector<int32_t>& dest,
                                std::vector<int32_t>& src);
    // The ammunition one deduction of an action step uses. For a step (from
    // 0): the step's own list, to be read only, or EmptyAmmo when it uses
    // none. For step -1: step 0's list with every AMMO entry raised to the
    // most any step uses, written into `all`, which the caller owns; or
    // EmptyAmmo (and `all` untouched) when no step uses any. A type, use mode
    // (from 0) or step outside its table uses none.
    static const std::vector<int32_t>& GetAmmoDec(int32_t type, int32_t useMode, int32_t step,
                                                  std::vector<int32_t>& all);
    // The energy one deduction of the step uses; step -1 the most any step
    // uses, never below 0. 0 without steps or outside the tables.
    static float GetEnergyDec(int32_t type, int32_t useMode, int32_t step);

    static TListArray<Commodity> AllCommodityList;
    // Where AllCommodityList put it: where its removal starts looking.
    int32_t AllCommodityPlace = 0;
    static TListArray<Commodity> ActiveCommodityList;
    // Where ActiveCommodityList put it, as AllCommodityPlace.
    int32_t ActiveCommodityPlace = 0;
    // The active floating commodities by position.
    static std::shared_ptr<UpdateGrid> CommodityUpdateGrid;
    // The largest collision-shape extent of any floating commodity created
    // since the world was last cleared.
    static int32_t CommodityMaxColRadius;
    // The decay clock: in a frame in which it reaches ComArmorDecDelay / 10,
    // every floating commodity ages one step, and it starts again at 0.
    static float CommodityArmorDecTimer;
    // DrawIcon's highlight: the millisecond clock of its last flicker step and
    // the brightness it gives.
    static int32_t HighlightFlickerTime;
    static float HighlightFlickerFactor;

  protected:
    // Registers new floating cargo of the type at (x, y): the world lists,
    // active, an empty AmmoMap, draw order 0. Create goes on from there.
    static void Setup(const std::shared_ptr<Commodity>& com, int32_t typeIndex, float x, float y);

  private:
    // The type's FloatingImage, or none; no reference taken.
    const TImage* FloatingImage() const;

    // The two dearest steps of the pull towards the heading, kept with the
    // exact bits they were worked out from: a good that has stopped turning
    // (at rest, or its spin spent) asks them with the same inputs frame after
    // frame, and the same inputs give the same answers. Read and written only
    // in a frame that leaves the heading as it was, so a turning good never
    // touches them.
    struct PullMemo {
        uint32_t XSpeedBits = 0, YSpeedBits = 0;
        float Course = 0;
        uint32_t DirectionBits = 0;
        double Sin = 0, Cos = 0;
        bool HasCourse = false, HasDirection = false;
    };
    PullMemo Pull;
    // The pull of a frame that left the heading as it was, from the memo
    // where it holds the inputs: the same course and new velocity as the
    // pull in Update.
    void PullStill(float step);
};
