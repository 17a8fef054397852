/*
 * Runs a player's frame and its rewards. UpdateAll calls Update on each listed player: it first
 * settles what the player steers, then lets that object read the input, then derives fraction and
 * rank from Reputation, hands the fraction to the controlled objects and lets the values decay.
 * Control changes hands here through SetControlObject, which keeps the object's controlling
 * player, its AI and the camera in step. Kills feed Reputation and Wealth, and ShowMessage reports
 * the changes on the player's own camera. Reputation is indexed by type, so FitReputation runs
 * before it is read. A player must be owned by a shared_ptr, as Create makes it.
 */
#include "world/Player.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gui/GUI_Common.h"
#include "types/FractionTypes.h"
#include "types/ReputationTypes.h"
#include "world/Camera.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

TListArray<Player> Player::PlayerList(10);

namespace {

// These numbers index Language::Text and must stay in step with its order.
constexpr int kUnitMoneyText = 5;        // "Unit:Money"
constexpr int kUnitReputationText = 147; // "Unit:Reputation"

// A rank's entry for a reputation type; a type registered after the rank's
// rows were sized reads as fallback.
int32_t RankEntry(const std::vector<int32_t>& perType, int32_t type, int32_t fallback) {
    if (type < 0 || static_cast<size_t>(type) >= perType.size()) return fallback;
    return perType[static_cast<size_t>(type)];
}

// The player leaves the object's AI switched off while it steers the object.
void SwitchAI(GameObject& obj, bool on) {
    on ? obj.ActivateAI() : obj.DeactivateAI();
}

// The sign is dropped because the callers write "+ " or "- " in front themselves: a change of -50
// gives "50".
std::string Amount(int64_t value) {
    return std::to_string(value < 0 ? -value : value);
}

} // namespace

std::shared_ptr<Player> Player::Create(const std::shared_ptr<Camera>& camera) {
    auto player = std::make_shared<Player>();
    PlayerList.AddLast(player);
    // One key per key action: the default list cut or padded with no key.
    player->KeyList = General.DefaultKeyList;
    // A negative action count is taken as 0; cast to size_t as it stands, it would ask for an
    // enormous list.
    player->KeyList.resize(static_cast<size_t>(std::max(KeyActionCount, 0)), 0);
    // Sized for the types known now. Types registered later get their value from FitReputation.
    player->Reputation.assign(static_cast<size_t>(ReputationTypes::TypeCount()), 0);
    player->PlayerCamera = camera;
    return player;
}

uint8_t Player::FreeIfRemoved(std::shared_ptr<Player>& ref) {
    if (!ref) return 0;
    if (ref->Removed == 1) ref.reset();
    return 1;
}

// The copy still holds a player that another one removed earlier in the same pass, so Removed is
// tested when each one's turn comes. A player created during the pass waits for the next.
uint8_t Player::UpdateAll() {
    // A copy: a player that has nothing left removes itself during its update.
    for (const std::shared_ptr<Player>& player : PlayerList.ToArray())
        if (player && player->Removed == 0) player->Update();
    return 1;
}

uint8_t Player::Remove() {
    // The list may hold the last reference to this player.
    const std::shared_ptr<Player> self = shared_from_this();
    if (Removed == 0) PlayerList.Remove(self, false, 0);
    Removed = 1;
    ControlledList.Clear();
    if (PlayerCamera) {
        PlayerCamera->Remove();
        PlayerCamera.reset();
    }
    // The camera is dropped before this point, so giving up control does not ask a removed camera
    // to follow anything. The steered object gets its AI back here.
    if (ControlObject) SetControlObject(nullptr);
    return 1;
}

uint8_t Player::Update() {
    const std::shared_ptr<Player> self = shared_from_this();
    if (ControlObject && ControlObject->Removed == 1) SetControlObject(nullptr);

    // While the home base dies the player is put back in control of it.
    if (HomeBase && HomeBase->IsDeadOrRemoved() == 1) {
        // Two or more entries are replaced by the home base alone, which leaves SwitchControl no
        // other listed object. The count is then 1, so the next frame does not rebuild the list. A
        // home base that is already removed is taken out again by the loop below.
        if (ControlledList.ItemCount > 1) {
            ClearControlled();
            AddControlled(HomeBase);
        }
        // A removed home base is not steered, not even for the one frame
        // before a removed control object is given up.
        if (HomeBase != ControlObject && HomeBase->Removed == 0) SetControlObject(HomeBase);
        if (HomeBase->Removed == 1) HomeBase.reset();
    }

    // Walked from the end, so that taking out an entry does not disturb those still to be visited.
    // obj refers into the list and must not be used after RemoveAt.
    for (int32_t i = ControlledList.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject>& obj = ControlledList.Items[static_cast<size_t>(i)];
        if (!obj || obj->Removed == 1) ControlledList.RemoveAt(i, 0);
    }
    // With no current object the search starts at the first listed one. When none accepts, it is
    // tried again next frame.
    if (!ControlObject) SwitchControl();

    if (ControlObject) {
        // The local copy keeps the object alive during its own HandleInput, even if control passes
        // to another object meanwhile.
        const std::shared_ptr<GameObject> steered = ControlObject;
        steered->HandleInput(*this);
        // A negative help index reads the binding of action 0; an index past the end of the list
        // gives key 0.
        const size_t help = static_cast<size_t>(std::max(KeyIndexShowHelp, 0));
        const int32_t key = help < KeyList.size() ? KeyList[help] : 0;
        // One hit in this frame; a key hammered twice in one frame does nothing.
        if (PlayerCamera && GetKeyHit(static_cast<uint8_t>(key & 0xFF)) == 1 &&
            PlayerCamera->QuickHelpPanel) {
            GUI_Common& panel = *PlayerCamera->QuickHelpPanel;
            panel.Hidden = panel.Hidden == 1 ? 0 : 1;
        }
    }

    // The fraction is chosen before the loop hands it on, so the objects get this frame's choice.
    // The decay comes afterwards and shows in the choice of the next frame.
    ChooseFractionAndRank();
    for (const std::shared_ptr<GameObject>& obj : ControlledList.ToArray())
        if (obj) obj->SetFraction(Fraction, 1);
    DecayReputation();

    // A camera, a steered object or a single listed object is enough to keep the player. self,
    // taken at the top, keeps this object valid after the list lets go of it.
    if (!PlayerCamera && !ControlObject && ControlledList.ItemCount == 0) Remove();
    return 1;
}

// Grows but does not shrink: present values keep their index and new types start at 0.
void Player::FitReputation() {
    const size_t n = static_cast<size_t>(ReputationTypes::TypeCount());
    if (Reputation.size() < n) Reputation.resize(n, 0);
}

void Player::ChooseFractionAndRank() {
    FitReputation();
    const int32_t n = ReputationTypes::TypeCount();
    const auto value = [&](int32_t type) { return Reputation[static_cast<size_t>(type)]; };
    // The types by value, highest first.
    std::vector<int32_t> byValue(static_cast<size_t>(n));
    std::iota(byValue.begin(), byValue.end(), 0);
    // Values 10, 50, 50 give the order 1, 2, 0: equal values stay in index order.
    std::stable_sort(byValue.begin(), byValue.end(),
                     [&](int32_t a, int32_t b) { return value(a) > value(b); });

    // The candidates are met in ascending fraction and rank order; the first
    // of the highest score wins, within a fraction and across fractions alike.
    bool found = false;
    int64_t bestScore = 0;
    int32_t bestFraction = 0, bestRank = 0;
    // Each type adds (low - high) / 2n to the score. With two types, windows 0 to 100 and -100 to
    // 100 score -25 - 50 = -75, while two windows of 0 to 40 score -20 and win. With no types the
    // loops below do not divide.
    const float windowShare = static_cast<float>(2 * static_cast<int64_t>(n));
    for (int32_t f = 0; f < FractionTypes::TypeCount(); ++f) {
        const FractionRow& fraction = FractionTypes::Types[static_cast<size_t>(f)];
        for (int32_t r = 0; r < fraction.RankCount(); ++r) {
            const RankRecord& rank = fraction.Ranks[static_cast<size_t>(r)];
            bool fits = true;
            int64_t score = 0;
            // The loop stops at the first value outside its window (both ends belong to it). The
            // score is then incomplete, which does no harm because a rank that does not fit is not
            // compared.
            for (int32_t k = 0; k < n && fits; ++k) {
                const int32_t low = RankEntry(rank.MinReputation, k, FractionTypes::kAnyMinReputation);
                const int32_t high = RankEntry(rank.MaxReputation, k, FractionTypes::kAnyMaxReputation);
                fits = low <= value(k) && value(k) <= high;
                // The narrower the windows, the nearer to 0 the score.
                score += int64_t{Round(static_cast<float>(low) / windowShare)} -
                         Round(static_cast<float>(high) / windowShare);
            }
            for (int32_t p = 0; p < n && fits; ++p) {
                const int32_t wanted = RankEntry(rank.ReputationOrder, p, -1);
                // An entry that names no reputation type asks for nothing.
                if (wanted < 0 || wanted >= n) continue;
                const int32_t there = byValue[static_cast<size_t>(p)];
                // Types of equal value may stand in for each other: for values 10, 50, 50 a rank
                // that wants type 2 first fits, although type 1 was sorted there.
                fits = there == wanted || value(there) == value(wanted);
            }
            // Scores are normally below 0, so the starting bestScore of 0 would shut them out;
            // found lets the first fitting rank in whatever its score.
            if (fits && (!found || score > bestScore)) {
                found = true;
                bestScore = score;
                bestFraction = f;
                bestRank = r;
            }
        }
    }
    Fraction = found ? bestFraction : General.FractionDefault;
    Rank = found ? bestRank : 0;
}

void Player::DecayReputation() {
    ReputationDecayTimer += FrameTimerStep();
    if (!(ReputationDecayTimer >= static_cast<float>(General.RepDecDelay))) return;
    // Time beyond the delay is dropped, not carried over: with a delay of 100, a timer at 250
    // still gives one step.
    ReputationDecayTimer = 0;
    FitReputation();
    for (int32_t k = 0; k < ReputationTypes::TypeCount(); ++k) {
        // Each value moves toward 0 and stops there.
        const int64_t step = ReputationTypes::Types[static_cast<size_t>(k)].TimeDec;
        int64_t v = Reputation[static_cast<size_t>(k)];
        // With a step of 5, 12 becomes 7 and -3 becomes 0. This branch ends at 0 at most, so the
        // next one does not act on the same value.
        if (v < 0) {
            v += step;
            if (v > 0) v = 0;
        }
        if (v > 0) {
            v -= step;
            if (v < 0) v = 0;
        }
        Reputation[static_cast<size_t>(k)] = SaturateToInt(v);
    }
}

// The setting is the float text type plus one, so that 0 or less switches the message off. A view
// at 640, 0 of 640 by 480 gets its text at 960, 192: the middle across, 40% of the height down.
void Player::ShowMessage(int32_t floatTextSetting, const std::string& text) {
    if (floatTextSetting <= 0 || !PlayerCamera) return;
    const Camera& cam = *PlayerCamera;
    const int32_t x = SaturateToInt((2 * int64_t{cam.RenderX} + cam.RenderWidth) / 2);
    const int32_t y = SaturateToInt(int64_t{cam.RenderY} + Round(cam.RenderHeight * 0.4));
    PlayerCamera->AddFloatText(floatTextSetting - 1, x, y, 1, text);
}

uint8_t Player::AddReputation(int32_t index, int32_t delta, uint8_t show) {
    FitReputation();
    if (!ReputationTypes::HasRow(index)) return 1;
    const ReputationRow& type = ReputationTypes::Types[static_cast<size_t>(index)];
    const int64_t old = Reputation[static_cast<size_t>(index)];
    int64_t v = 0;
    // With 100 and a multiplier of 0.5, a loss of 40 leaves 80. A loss of 120 would cross 0, so it
    // counts in full and gives -20. A multiplier above 1 can take the damped value to 0 but not
    // past it.
    if (delta < 0 && old > 0 && old + delta > 0) {
        // A loss that leaves a positive value positive is damped (or sharpened).
        v = old + Round(static_cast<float>(delta) * type.SpecialDecMult);
        if (v < 0) v = 0;
    } else {
        v = old + delta;
    }
    if (v > type.MaxValue) v = type.MaxValue;
    if (v < type.MinValue) v = type.MinValue;
    Reputation[static_cast<size_t>(index)] = SaturateToInt(v);
    if (!PlayerCamera || show != 1) return 1;
    // Measured after the limits were applied, so the text names what was really gained or lost,
    // and a value held at its limit shows nothing.
    const int64_t change = int64_t{Reputation[static_cast<size_t>(index)]} - old;
    const std::string unit = " " + Language::Text[kUnitReputationText] + " " + type.Name;
    if (change > 0) ShowMessage(General.RepKillAddFTType, "+ " + Amount(change) + unit);
    if (change < 0) ShowMessage(General.RepKillDecFTType, "- " + Amount(change) + unit);
    return 1;
}

uint8_t Player::ApplyKillReputation(const GameObject& victim) {
    FitReputation();
    uint8_t any = 0;
    for (int32_t i = 0; i < ReputationTypes::TypeCount(); ++i) {
        const ReputationRow& type = ReputationTypes::Types[static_cast<size_t>(i)];
        int32_t increase = 0;
        // A victim whose fraction has no row in the table changes nothing for this type.
        if (victim.Fraction >= 0 && static_cast<size_t>(victim.Fraction) < type.KillIncrease.size())
            increase =
                ListEntryOrDefault(type.KillIncrease[static_cast<size_t>(victim.Fraction)], victim.TypeIndex);
        AddReputation(i, increase, 1);
        // Tells that the table holds a change for this kill, not that the value moved: it may have
        // been at its limit.
        if (increase != 0) any = 1;
    }
    return any;
}

uint8_t Player::AddKillBounty(const GameObject& victim) {
    const int64_t old = Wealth;
    int64_t bounty = 0;
    for (int32_t payer = 0; payer < FractionTypes::TypeCount(); ++payer)
        bounty += FractionTypes::GetKillBounty(payer, victim.Fraction, victim.TypeIndex);
    // A rich player's money stops at the largest amount instead of turning negative.
    Wealth = SaturateToInt(old + bounty);
    // The money is already booked here. Without a camera the player is paid all the same and the
    // answer is 0.
    if (!PlayerCamera) return 0;
    const int64_t change = int64_t{Wealth} - old;
    const std::string unit = " " + Language::Text[kUnitMoneyText];
    if (change > 0) {
        ShowMessage(General.KillBountyFTType, "+ " + Amount(change) + unit);
        return 1;
    }
    if (change < 0) {
        ShowMessage(General.NegativeKillBountyFTType, "- " + Amount(change) + unit);
        return 1;
    }
    return 0;
}

// A turret that refuses is passed over for the next one. With first past the last part nothing is
// tried, which sends SwitchControl on to the listed objects.
uint8_t Player::TryTurrets(const GameObject& shipObject, int32_t first) {
    std::vector<std::shared_ptr<GameObject>> turrets;
    shipObject.ListParts(turrets);
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < turrets.size(); ++i) {
        const std::shared_ptr<GameObject>& turret = turrets[i];
        if (turret && turret->PlayerControllable() && SetControlObject(turret) == 1) return 1;
    }
    return 0;
}

uint8_t Player::SwitchControl() {
    // With nothing listed, not even the turrets of the steered object are tried.
    if (ControlledList.ItemCount == 0) return 0;
    const std::shared_ptr<GameObject> current = ControlObject;
    // From a ship through its controllable turrets, from a turret to the next.
    if (current) {
        if (const std::shared_ptr<GameObject> owner = current->PartOwner()) {
            std::vector<std::shared_ptr<GameObject>> parts;
            owner->ListParts(parts);
            const auto at = std::find(parts.begin(), parts.end(), current);
            const int32_t next = at == parts.end() ? 0 : static_cast<int32_t>(at - parts.begin()) + 1;
            if (TryTurrets(*owner, next) == 1) return 1;
        } else if (TryTurrets(*current, 0) == 1) {
            return 1;
        }
    }
    // Then the listed objects after the current one, wrapping round; the
    // current one, met last, refuses.
    const std::vector<std::shared_ptr<GameObject>> listed = ControlledList.ToArray();
    const int32_t at = current ? ControlledList.IndexOf(current) : -1;
    const int32_t count = static_cast<int32_t>(listed.size());
    // With three objects and the current one at 1, the order is 2, 0, 1; with no current object at
    // is -1 and the order is 0, 1, 2.
    for (int32_t n = 1; n <= count; ++n) {
        const std::shared_ptr<GameObject>& candidate = listed[static_cast<size_t>((at + n) % count)];
        if (candidate && SetControlObject(candidate) == 1) return 1;
    }
    return 0;
}

uint8_t Player::SetControlObject(const std::shared_ptr<GameObject>& obj) {
    const std::shared_ptr<Player> self = shared_from_this();
    if (obj) {
        // The new object must accept before the old one is let go: on a refusal the player keeps
        // what it steers and nothing has changed.
        if (obj->SetControllingPlayer(self) == 0) return 0;
        SwitchAI(*obj, false);
    }
    if (ControlObject) {
        const std::shared_ptr<GameObject> old = ControlObject;
        // The old object may have another controlling player by now, and that one must not be
        // cleared.
        if (old->GetControllingPlayer() == self) old->SetControllingPlayer(nullptr);
        SwitchAI(*old, true);
    }
    ControlObject = obj;
    if (PlayerCamera) PlayerCamera->SetFollowObject(obj);
    return 1;
}

uint8_t Player::AddControlled(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return 0;
    ControlledList.AddLast(obj);
    return 1;
}

uint8_t Player::RemoveControlled(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return 0;
    if (obj == ControlObject) {
        // Control is passed on while obj is still listed, because SwitchControl looks up its place
        // to find the one after it. The entry is taken out afterwards.
        if (ControlledList.ItemCount > 1)
            SwitchControl();
        else
            SetControlObject(nullptr);
    }
    return ControlledList.Remove(obj, false, 0) ? 1 : 0;
}

uint8_t Player::ClearControlled() {
    // A steered object that is not listed, as a ship's turret may be, stays under control.
    if (ControlObject && ControlledList.IndexOf(ControlObject) >= 0) SetControlObject(nullptr);
    ControlledList.Clear();
    return 1;
}
