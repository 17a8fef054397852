// The list walks that cutscene pictures and sounds share: lookup by the
// script's exact ID, and the walk from the last entity to the first, which
// stays safe while entities leave the list during it.
#pragma once

#include "core/TListArray.h"

#include <cstdint>
#include <memory>
#include <string_view>

// The first entity in list order whose ID equals id exactly; nullptr when none.
template <class Entity>
std::shared_ptr<Entity> FindCutsceneEntity(const TListArray<Entity>& list, std::string_view id) {
    for (int32_t i = 0; i < list.ItemCount; ++i) {
        const std::shared_ptr<Entity>& entity = list.Items[static_cast<size_t>(i)];
        if (entity && entity->ID == id) return entity;
    }
    return nullptr;
}

// visit(entity, index) for every entity from the last to the first; each is
// held while visited, so it may remove itself.
template <class Entity, class Visit> void VisitLastToFirst(const TListArray<Entity>& list, Visit visit) {
    for (int32_t i = list.ItemCount - 1; i >= 0; --i) {
        if (i >= list.ItemCount) continue;
        const std::shared_ptr<Entity> entity = list.Items[static_cast<size_t>(i)];
        if (entity) visit(*entity, i);
    }
}
