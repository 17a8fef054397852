// The world fixture with helpers that make small effect and background types
// in code: an emitter type of one step and one EmitType, a particle type of
// a given number of GfxSteps, a background-object type with or without an
// image.
#pragma once

#include "CameraTestSupport.h"
#include "types/BGObjectTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "world/BGObject.h"
#include "world/BGStaticLayer.h"
#include "world/CreationCaps.h"
#include "world/FxObject.h"
#include "world/PEDummy.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/SpecialArea.h"

#include <string>

class EffectFixture : public ViewFixture {
  protected:
    // An odd frame: a delay shorter than a frame fires no extra time.
    void SetUp() override {
        ViewFixture::SetUp();
        FrameNumber = 1;
    }
    // An emitter type with one step of one EmitType (as the block leaves a
    // closed record: volume 1, range -1, speeds kept); answers its row.
    static int32_t AddEmitterType(int32_t particleType1 = 0, int32_t delay = 10, int32_t number = 1) {
        const int32_t row = ParticleEmitterTypes::TypeCount();
        ParticleEmitterTypes::AddType("PEM" + std::to_string(row));
        ParticleEmitterRow& type = ParticleEmitterTypes::Types[static_cast<size_t>(row)];
        type.SlowDownMult = 1;
        type.SpinSlowDownMult = 1;
        type.AverageParticleNum = 50;
        type.LifeTimeMin = type.LifeTimeMax = -1;
        ParticleEmitterTypes::SetEmitStepCount(row, 1);
        ParticleEmitterTypes::SetEmitTypeCount(row, 0, 1);
        EmitTypeRecord& et = Emit(row);
        et.Delay = delay;
        et.NumberMin = et.NumberMax = number;
        et.ParticleType = particleType1;
        et.EmitSoundVol = 1;
        et.EmitSoundRange = -1;
        return row;
    }
    static ParticleEmitterRow& EmitterRow(int32_t row) {
        return ParticleEmitterTypes::Types[static_cast<size_t>(row)];
    }
    static EmitTypeRecord& Emit(int32_t row, int32_t step = 0, int32_t i = 0) {
        return EmitterRow(row).EmitStep[static_cast<size_t>(step)].EmitType[static_cast<size_t>(i)];
    }

    // A particle type living lifeTime units with that many GfxSteps (each
    // white, size 1, lasting stepDuration units); answers its row.
    static int32_t AddParticleType(int32_t lifeTime = 100000, int32_t steps = 1, float stepDuration = 100) {
        const int32_t row = ParticleTypes::TypeCount();
        ParticleTypes::AddType("PART" + std::to_string(row));
        ParticleRow& type = ParticleRow_(row);
        type.LifeTimeMin = type.LifeTimeMax = lifeTime;
        type.SlowDownMult = 1;
        type.SpinSlowDownMult = 1;
        ParticleTypes::SetGfxStepCount(row, steps);
        for (GfxStepRecord& step : type.GfxStep)
            step.Duration = stepDuration;
        return row;
    }
    static ParticleRow& ParticleRow_(int32_t row) { return ParticleTypes::Types[static_cast<size_t>(row)]; }

    // A background-object type drawn with an image of w x h (none when w is
    // 0), endless and on the playing plane; answers its row.
    static int32_t AddBGType(int w = 0, int h = 0, RGBAColour colour = {255, 255, 255, 255}) {
        const int32_t row = BGObjectTypes::TypeCount();
        BGObjectTypes::AddType("BG" + std::to_string(row));
        BGObjectRow& type = BGRow(row);
        type.DefaultLifeTimeMin = type.DefaultLifeTimeMax = -1;
        if (w > 0) {
            type.Image =
                TImage::FromPixmaps({TPixmap::Filled(w, h, colour[0], colour[1], colour[2], colour[3])}, 0);
            type.XHandle = w / 2;
            type.YHandle = h / 2;
            type.Image->SetHandle(static_cast<float>(w / 2), static_cast<float>(h / 2));
        }
        return row;
    }
    static BGObjectRow& BGRow(int32_t row) { return BGObjectTypes::Types[static_cast<size_t>(row)]; }

    // The live particles of an emitter.
    static int32_t Live(const ParticleEmitter& e) {
        int32_t n = 0;
        for (const ParticleList& list : e.ParticleLists)
            for (const Particle& p : list.Items)
                if (p.Dead == 0) ++n;
        return n;
    }
    // The first particle of column 0.
    static Particle& First(ParticleEmitter& e) { return e.ParticleLists[0].Items.at(0); }
};
