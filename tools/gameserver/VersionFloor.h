#pragma once

namespace tulvane::gameserver {

// The oldest client versions the server accepts; 0 accepts every version. The mobile
// floor applies to clients that send `forceMobileVersion`.
struct VersionFloor {
    double forceVersion = 0;
    double forceMobileVersion = 0;
};

}  // namespace tulvane::gameserver
