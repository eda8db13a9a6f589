# The service library's account values: build settings compiled into QuentaConfig. Override
# any of them on the cmake command line (-DQUENTA_ADMOB_ANDROID_BANNER_ID=...). The defaults
# only have the form of the real values.

set(_quenta_accounts
  JSON_INTERNET_URL "https://files.example.com/games/cupidoreplus/quentaConfig.json"
    "Remote copy of the advert-location configuration (http or https)"
  APP_ID_ANDROID "com.example.cupidoreplus" "Android application id"
  APP_ID_IOS "" "iOS application id"
  GAME_ANALYTICS_SECRET_KEY_ANDROID "" "GameAnalytics secret key, Android"
  GAME_ANALYTICS_SECRET_KEY_IOS "" "GameAnalytics secret key, iOS"
  GAME_ANALYTICS_GAME_KEY_ANDROID "" "GameAnalytics game key, Android"
  GAME_ANALYTICS_GAME_KEY_IOS "" "GameAnalytics game key, iOS"
  GOOGLE_ANALYTICS_ID_ANDROID "UA-00000000-1" "Google Analytics tracking id, Android"
  GOOGLE_ANALYTICS_ID_IOS "" "Google Analytics tracking id, iOS"
  FLURRY_ANDROID_API_KEY "" "Flurry key, Android"
  FLURRY_IOS_API_KEY "" "Flurry key, iOS"
  FACEBOOK_APP_ID "0000000000000000" "Facebook application id (16 digits)"
  FACEBOOK_CLICK_LINK_ANDROID "https://play.google.com/store/apps/details?id=com.example.cupidoreplus"
    "Link of a shared result, Android"
  FACEBOOK_CLICK_LINK_IOS "" "Link of a shared result, iOS"
  FACEBOOK_IMAGE_LINK "https://files.example.com/games/cupidoreplus/180.jpg" "Picture of a shared result"
  WEB_PAGE_LINK "https://play.example.com/cupidore/"
    "The web page of the app, which a shared name test links to with ?names=A,B"
  TWITTER_POST_ANDROID
    "Stack them high in Tumblestack! https://play.google.com/store/apps/details?id=com.example.tumblestack"
    "Promotional tweet, Android"
  TWITTER_POST_IOS "" "Promotional tweet, iOS"
  CHARTBOOST_APP_ID_ANDROID "" "Chartboost app id, Android"
  CHARTBOOST_APP_SIGNATURE_ANDROID "" "Chartboost app signature, Android"
  CHARTBOOST_APP_ID_IOS "" "Chartboost app id, iOS"
  CHARTBOOST_APP_SIGNATURE_IOS "" "Chartboost app signature, iOS"
  ADMOB_ANDROID_BANNER_ID "ca-app-pub-0000000000000000/0000000001" "AdMob banner unit, Android"
  ADMOB_ANDROID_INTERSTITIAL_ID "ca-app-pub-0000000000000000/0000000002" "AdMob interstitial unit, Android"
  ADMOB_IOS_BANNER_ID "" "AdMob banner unit, iOS"
  ADMOB_IOS_INTERSTITIAL_ID "" "AdMob interstitial unit, iOS"
  VUNGLE_ANDROID_KEY "com.example.cupidoreplus" "Vungle application key, Android"
  VUNGLE_IOS_KEY "" "Vungle application key, iOS"
  HEYZAP_PUBLISHER_ID "0123456789abcdef0123456789abcdef" "Heyzap publisher id (32 hex digits)"
  ANDROID_STORE_LINK "https://play.google.com/store/apps/developer?id=Example+Games"
    "The maker's developer page, Google Play"
  IOS_STORE_LINK "https://apps.apple.com/developer/example-games/id0000000000"
    "The maker's artist page, App Store"
)

set(_quenta_lines "")
list(LENGTH _quenta_accounts _quenta_count)
math(EXPR _quenta_last "${_quenta_count} - 1")
foreach(_i RANGE 0 ${_quenta_last} 3)
  math(EXPR _j "${_i} + 1")
  math(EXPR _k "${_i} + 2")
  list(GET _quenta_accounts ${_i} _name)
  list(GET _quenta_accounts ${_j} _default)
  list(GET _quenta_accounts ${_k} _doc)
  set(QUENTA_${_name} "${_default}" CACHE STRING "${_doc}")
  # A C++ string literal of the value: backslashes, quotes and line breaks escaped.
  set(_value "${QUENTA_${_name}}")
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(REPLACE "\n" "\\n" _value "${_value}")
  string(REPLACE "\r" "\\r" _value "${_value}")
  string(APPEND _quenta_lines "inline constexpr const char* ${_name} = \"${_value}\";\n")
endforeach()

# Module switches of services this app keeps off. Switched on, the hub starts them.
option(QUENTA_IS_DB_ACTIVE "Start the local game-state database with the service library" OFF)
option(QUENTA_IS_GOOGLE_GAME_SERVICES_ACTIVE "Start game services with the service library" OFF)

# Writes the settings header into DIR, with the two switches as given.
function(quenta_write_accounts dir db_active games_active)
  set(_lines "${_quenta_lines}")
  foreach(_switch IS_DB_ACTIVE:${db_active} IS_GOOGLE_GAME_SERVICES_ACTIVE:${games_active})
    string(REPLACE ":" ";" _pair "${_switch}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _on)
    if(_on)
      string(APPEND _lines "inline constexpr bool ${_name} = true;\n")
    else()
      string(APPEND _lines "inline constexpr bool ${_name} = false;\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/app/services/core/QuentaAccounts.hpp
    CONTENT "// Generated from the build's account settings (app/services/services.cmake).
#pragma once

namespace quenta_accounts {
@_lines@}  // namespace quenta_accounts
" @ONLY)
endfunction()

set(QUENTA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
quenta_write_accounts(${QUENTA_GENERATED_DIR} ${QUENTA_IS_DB_ACTIVE} ${QUENTA_IS_GOOGLE_GAME_SERVICES_ACTIVE})
# The same settings with both switches on, for the tests of a build that has them on.
set(QUENTA_GENERATED_ON_DIR ${CMAKE_BINARY_DIR}/generated-services-on)
quenta_write_accounts(${QUENTA_GENERATED_ON_DIR} ON ON)

target_include_directories(cupidore_app PUBLIC ${QUENTA_GENERATED_DIR})
target_link_libraries(cupidore_app PUBLIC SQLite::SQLite3)
