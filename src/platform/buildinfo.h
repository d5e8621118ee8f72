#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// What the build fixes about the running program: its Info dictionary and the live service it
// works with. Set at configure time (CMake cache variables and, for a release build, the
// KEELWISE_BUILD_ID and KEELWISE_BUILD_DATE environment variables).
namespace BuildInfo {

// Keys present only when the build set them: "CFBundleShortVersionString" (the version),
// "KeelwiseBuildID" and "KeelwiseBuildDate".
[[nodiscard]] QVariantMap info();

// The live service's base URL: an https origin, no path, no trailing slash.
[[nodiscard]] QUrl liveServiceBaseUrl();
// The second host the service's sign-in pages may pass through.
[[nodiscard]] QString liveServiceIdentityHost();

} // namespace BuildInfo
