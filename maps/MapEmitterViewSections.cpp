// The sections of a MAP block whose objects are not world objects: a particle
// emitter with its emit types and living particles, a view with its rectangle
// and the object it follows, and a human seat with its keys, money, standing
// and the objects it controls. References wait as text for the linking.
#include "core/Input.h"
#include "core/Text.h"
#include "core/ValueForms.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"
#include "types/ReputationTypes.h"
#include "world/Camera.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

namespace {

// The values index kListKeys in ParsePlayerLine, so a new list needs its number here and its key
// word at the same place there.
enum PlayerList : uint8_t { NoList = 0, KeyList = 1, ReputationList = 2, ControlledList = 3 };

// Grows a per-index list so that index fits; the tables may have grown since
// the player was made.
void Fit(std::vector<int32_t>& list, int32_t index) {
    // An index of 5 in a list of 3 grows it to 6, the new entries being 0. The index must not be
    // negative: -1 would wrap in the cast, and the added 1 would make the new size 0. Both callers
    // rule that out first.
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1, 0);
}

// Each part names a key function and the value to store for it. A name the bindings do not know
// costs only its own part; the rest of the line is still read.
void ReadKeyListLine(const MapLine& line, Player& player, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [name, value] = MapPartPair(part);
        // A part without a name, such as "=5", ends this line only: the list stays open for the
        // next one.
        if (name.empty()) break;
        const int32_t action = GetKeyBindingIndex(name);
        // A negative index is the answer for an unknown name. It has to be caught before Fit and
        // the subscript, which both cast it to an unsigned size.
        if (action < 0) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Key: '" + name + "'. Functionname not found.");
            continue;
        }
        Fit(player.KeyList, action);
        player.KeyList[static_cast<size_t>(action)] = StrToInt(value);
    }
}

// Works like ReadKeyListLine, with reputation types in place of key functions. Types the block
// does not name keep the value they had, and for a type named twice the later value wins.
void ReadReputationLine(const MapLine& line, Player& player, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [id, value] = MapPartPair(part);
        if (id.empty()) break;
        // Asked before GetTypeIndex, so that only the index of a known type reaches the list.
        if (ReputationTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Reputation-Value for '" + id + "'. Reputation not found.");
            continue;
        }
        const int32_t type = ReputationTypes::GetTypeIndex(id);
        Fit(player.Reputation, type);
        player.Reputation[static_cast<size_t>(type)] = StrToInt(value);
    }
}

// EmitterRecord is the meaning of st.List in an emitter section and ParticleRecord that of
// st.SubList. They nest: a particle can only be open inside an open emit type.
enum EmitterRecord : uint8_t { NoRecord = 0, EmitTypeOpen = 1 };
enum ParticleRecord : uint8_t { NoParticle = 0, ParticleOpen = 1 };

// Finds the particle anew on every line from the emitter, the emit type index and the particle
// index, so no pointer into the column has to survive from one line to the next.
void ReadParticleLine(const MapLine& line, MapReadState& st, int32_t depth) {
    // Tested before the check for a refused particle, since a refused one must be closed too.
    // Otherwise its end line would be dropped and the emitter would never leave the particle.
    if (line.KeyIs("particle") && line.ValueIs("end")) {
        st.SubList = NoParticle;
        st.CurrentParticle = -1;
        return;
    }
    // The engine's live cap may have refused the particle: its lines are
    // read and dropped.
    if (st.CurrentParticle < 0 || !st.CurrentEmitter) return;
    ParticleList& column = st.CurrentEmitter->ParticleLists[static_cast<size_t>(st.EmitTypeIndex)];
    if (st.CurrentParticle >= column.ItemCount) return;
    Particle& p = column.Items[static_cast<size_t>(st.CurrentParticle)];
    // The key only picks the field; the conversion and the write happen once below. A pointer
    // still null there means that no key matched.
    float* field = nullptr;
    if (line.KeyIs("xpos"))
        field = &p.XPos;
    else if (line.KeyIs("ypos"))
        field = &p.YPos;
    else if (line.KeyIs("lastxpos"))
        field = &p.LastXPos;
    else if (line.KeyIs("lastypos"))
        field = &p.LastYPos;
    else if (line.KeyIs("angle"))
        field = &p.Angle;
    else if (line.KeyIs("xspeed"))
        field = &p.XSpeed;
    else if (line.KeyIs("yspeed"))
        field = &p.YSpeed;
    else if (line.KeyIs("turnspeed"))
        field = &p.TurnSpeed;
    else if (line.KeyIs("lifetime"))
        field = &p.LifeTime;
    else if (line.KeyIs("durrelspeed"))
        field = &p.DurRelSpeed;
    if (field != nullptr)
        *field = ValueToReal(line.Value);
    else
        WarnUnknownLine(line.Text, depth, kMapRecordLevel);
}

// Reads the lines between "emittype=<n>" and its end line. The per-type values go to slot k of the
// emitter's lists, and a "particle" line adds to column k and hands the following lines to
// ReadParticleLine.
void ReadEmitTypeLine(const MapLine& line, MapReadState& st, int32_t depth) {
    ParticleEmitter& e = *st.CurrentEmitter;
    // The opener checked the index against the type's columns.
    const auto k = static_cast<size_t>(st.EmitTypeIndex);
    if (line.KeyIs("emittype") && line.ValueIs("end")) {
        st.List = NoRecord;
        st.EmitTypeIndex = 0;
    } else if (line.KeyIs("emitparticletimer")) {
        // An emitter without a slot for this emit type drops the value without a message.
        if (k < e.EmitParticleTimer.size()) e.EmitParticleTimer[k] = ValueToReal(line.Value);
    } else if (line.KeyIs("onceswitch")) {
        if (k < e.OnceSwitch.size()) e.OnceSwitch[k] = ValueToByte(line.Value);
    } else if (line.KeyIs("particle")) {
        if (ParticleTypes::TypeExists(line.Value) != 1 || k >= e.ParticleLists.size()) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't create Particle. Particle-Type '" + line.Value +
                                 "' does not exist.");
            return;
        }
        // A saved particle comes back even where the live limit is reached.
        std::optional<Particle> made = Particle::Create(ParticleTypes::GetTypeIndex(line.Value), 0, 0, 1);
        // Stays -1 when no particle is made, which tells ReadParticleLine to drop the lines.
        // SubList is opened in both cases, so that those lines are not taken for keys of the emit
        // type.
        st.CurrentParticle = -1;
        if (made) {
            made->Emitter = &e;
            // Added at the end, so its index is the new count less one: the fifth particle of a
            // column gets index 4. The moved-from local must not be used after this.
            e.ParticleLists[k].AddLast(std::move(*made));
            st.CurrentParticle = e.ParticleLists[k].ItemCount - 1;
        }
        st.SubList = ParticleOpen;
        LogParserInfo(depth, kMapListLevel, "Loading Particle");
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

} // namespace

// Sends a line to the innermost open level: particle, emit type or the emitter itself. The level
// decides what a key means, so "xpos" sets the emitter's position here but a particle's position
// inside a particle. The section's own end is only looked for when no emit type is open.
void ParseParticleEmitterLine(const MapLine& line, MapReadState& st, int32_t depth) {
    if (st.List == EmitTypeOpen) {
        if (st.SubList == ParticleOpen)
            ReadParticleLine(line, st, depth);
        else
            ReadEmitTypeLine(line, st, depth);
        return;
    }
    // Must come before the reference below is taken: the end line resets st.CurrentEmitter.
    if (ReadSectionEnd(line, st, "particleemitter")) return;
    ParticleEmitter& e = *st.CurrentEmitter;
    float* real = nullptr;
    if (line.KeyIs("xpos"))
        real = &e.XPos;
    else if (line.KeyIs("ypos"))
        real = &e.YPos;
    else if (line.KeyIs("angle"))
        real = &e.Angle;
    else if (line.KeyIs("xspeed"))
        real = &e.XSpeed;
    else if (line.KeyIs("yspeed"))
        real = &e.YSpeed;
    else if (line.KeyIs("turnspeed"))
        real = &e.TurnSpeed;
    else if (line.KeyIs("lifetime"))
        real = &e.LifeTime;
    else if (line.KeyIs("emitsteptimer"))
        real = &e.EmitStepTimer;
    // The real-valued keys share this one write; keys of other forms are tried only when none of
    // them matched.
    if (real != nullptr) {
        *real = ValueToReal(line.Value);
    } else if (line.KeyIs("zorder")) {
        e.Layer = ValueToByte(line.Value);
    } else if (line.KeyIs("currentemitstep")) {
        const int32_t n = StrToInt(line.Value);
        const int32_t steps = ParticleEmitter::Types[static_cast<size_t>(e.TypeIndex)].EmitStepCount();
        // n counts from 1; compared in 64 bits so that no n overflows.
        const int64_t step = int64_t{n} - 1;
        // With 3 steps, n = 3 gives step 2 and is taken, while n = 4 gives 3 and n = 0 gives -1;
        // both warn and fall back to the first step, index 0.
        if (step < 0 || step >= steps) {
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: CurrentEmitStep invalid. EmitStep Nr. " + std::to_string(n) +
                                 " does not exist. Set to 1.");
            e.CurrentEmitStep = 0;
        } else {
            e.CurrentEmitStep = static_cast<int32_t>(step);
        }
    } else if (line.KeyIs("parentobject")) {
        // Kept as text because the parent may come later in the block. LinkEmitters reads "0" as a
        // free emitter and any other text as the ID to attach to.
        e.ParentObjectID = line.Value;
    } else if (line.KeyIs("ininum")) {
        e.IniNum = StrToInt(line.Value);
    } else if (line.KeyIs("deactivated")) {
        e.Deactivated = ValueToByte(line.Value);
    } else if (line.KeyIs("emittype")) {
        const int32_t n = StrToInt(line.Value);
        // The file counts emit types from 1, the lists from 0: "emittype=2" works on column 1.
        // This check is what lets the readers below use EmitTypeIndex as a subscript.
        if (n >= 1 && n <= ParticleEmitter::GetMaxEmitTypeCount(e.TypeIndex)) {
            st.List = EmitTypeOpen;
            st.EmitTypeIndex = n - 1;
            LogParserInfo(depth, kMapSectionLevel, "Loading EmitType Nr. " + std::to_string(n));
        } else {
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: EmitType Nr. " + std::to_string(n) +
                                 " does not exist in ParticleEmitter-Type '" +
                                 ParticleEmitter::TypeID(e.TypeIndex) + "'.");
        }
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

// A view has no lists inside, so each line is complete in itself. Keys that do not occur leave
// what CreateCamera set.
void ParseCameraLine(const MapLine& line, MapReadState& st, int32_t depth) {
    if (ReadSectionEnd(line, st, "camera")) return;
    Camera& cam = *st.CurrentCamera;
    if (line.KeyIs("xpos")) {
        cam.XPos = ValueToReal(line.Value);
    } else if (line.KeyIs("ypos")) {
        cam.YPos = ValueToReal(line.Value);
    } else if (line.KeyIs("renderwidth")) {
        // Stored as read: the camera itself refuses to draw into an empty rectangle.
        cam.RenderWidth = StrToInt(line.Value);
    } else if (line.KeyIs("renderheight")) {
        cam.RenderHeight = StrToInt(line.Value);
    } else if (line.KeyIs("renderx")) {
        cam.RenderX = StrToInt(line.Value);
    } else if (line.KeyIs("rendery")) {
        cam.RenderY = StrToInt(line.Value);
    } else if (line.KeyIs("followobject")) {
        // LinkCameras turns this into the object once the whole block is read.
        cam.FollowObjectID = line.Value;
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

// An open list takes every line until its own end line, so the player's keys and the section's end
// are recognised only between lists.
void ParsePlayerLine(const MapLine& line, MapReadState& st, int32_t depth) {
    Player& player = *st.CurrentPlayer;
    if (st.List != NoList) {
        // Indexed by the PlayerList value; the empty first entry stands for NoList, which the test
        // above keeps out.
        static constexpr std::string_view kListKeys[] = {"", "keylist", "reputation", "controlledlist"};
        if (line.KeyIs(kListKeys[st.List]) && line.ValueIs("end")) {
            st.List = NoList;
        } else if (st.List == KeyList) {
            ReadKeyListLine(line, player, depth);
        } else if (st.List == ReputationList) {
            ReadReputationLine(line, player, depth);
        } else {
            // The IDs pile up in file order over all lines of the list. LinkPlayers looks them up
            // later and adds the objects in that order.
            for (std::string& id : MapListParts(line.Text))
                player.ControlledIDs.push_back(std::move(id));
        }
        return;
    }
    if (ReadSectionEnd(line, st, "player")) return;
    if (line.KeyIs("wealth")) {
        player.Wealth = StrToInt(line.Value);
    } else if (line.KeyIs("camera")) {
        player.CameraID = line.Value;
    } else if (line.KeyIs("controlobject")) {
        player.ControlObjectID = line.Value;
    } else if (line.KeyIs("homebase")) {
        player.HomeBaseID = line.Value;
    } else if (line.KeyIs("fraction")) {
        ReadFractionValue(line, player.Fraction, depth);
    } else if (line.KeyIs("reputation")) {
        // Any value but "new" is passed over silently, a lone end line included. Opening the list
        // does not reset the values already held.
        if (!line.ValueIs("new")) return;
        st.List = ReputationList;
        LogParserInfo(depth, kMapSectionLevel, "Loading Reputation");
    } else if (line.KeyIs("controlledlist")) {
        if (!line.ValueIs("new")) return;
        st.List = ControlledList;
        // A second list replaces the first.
        player.ControlledIDs.clear();
        LogParserInfo(depth, kMapSectionLevel, "Loading ControlledList");
    } else if (line.KeyIs("keylist")) {
        if (!line.ValueIs("new")) return;
        st.List = KeyList;
        st.EntryCount = 0;
        LogParserInfo(depth, kMapSectionLevel, "Loading KeyList");
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}
