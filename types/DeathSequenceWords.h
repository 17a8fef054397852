// The command words of death-sequence lines. The ship type block keeps only
// lines that begin with one, and the interpreter (GameObject, world/) runs
// them through GameObject::DeathSequenceCommand and DeathSequenceArg, which
// pass the calls on to this class.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class DeathSequenceWords {
  public:
    // The command words by code - 1.
    static constexpr std::array<std::string_view, 8> kCommandWords{
        "DeactivateControl", "DeactivateHUD",   "Wait", "CreatePE", "Remove", "KillParticles",
        "EmitCommodities",   "CreateProjectile"};
    // The codes DeathSequenceCommand gives, in the order of the words.
    enum CommandCode : int32_t {
        kDeactivateControl = 1,
        kDeactivateHUD = 2,
        kWait = 3,
        kCreatePE = 4,
        kRemove = 5,
        kKillParticles = 6,
        kEmitCommodities = 7,
        kCreateProjectile = 8,
    };

    // The code (1 to 8) of the line's first blank-separated word ignoring case;
    // 0 when it is no command word.
    static int32_t DeathSequenceCommand(std::string_view line);
    // The n-th argument (from 1) after the command word, trimmed; "" when there
    // are fewer. Arguments are the non-empty fields between commas, so a run
    // of commas separates once.
    static std::string DeathSequenceArg(std::string_view line, int32_t n);
};

static_assert(static_cast<size_t>(DeathSequenceWords::kCreateProjectile) ==
                  DeathSequenceWords::kCommandWords.size(),
              "a code for every command word");
