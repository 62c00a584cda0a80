#pragma once

#include "platform/window/WinTypes.h"

// The music segment's sound panel and its three pages, with their controls.
inline constexpr UINT IDD_SEGMENT_MUSIC = 341;
inline constexpr UINT IDD_SEGMENT_MUSIC_ORCHESTRA = 489;
inline constexpr UINT IDD_SEGMENT_MUSIC_COMPOSITION = 490;
inline constexpr UINT IDD_SEGMENT_MUSIC_PERFORMANCE = 498;

// The panel
inline constexpr int IDC_MUSIC_COMPOSE = 1204;
inline constexpr int IDC_MUSIC_TABS = 1000;
inline constexpr int IDC_MUSIC_TABS_PLACE = 1018;
inline constexpr int IDC_MUSIC_SEPARATOR = 1218;

// "Orchestra"
inline constexpr int IDC_ORCHESTRA_GROUP = 1097;
inline constexpr int IDC_ORCHESTRA_ALL_LABEL = 1183;
inline constexpr int IDC_ORCHESTRA_ALL_PLACE = 1182;
inline constexpr int IDC_ORCHESTRA_ALL = 1184;
inline constexpr int IDC_ORCHESTRA_SELECTED_LABEL = 1188;
inline constexpr int IDC_ORCHESTRA_SELECTED_PLACE = 1187;
inline constexpr int IDC_ORCHESTRA_SELECTED = 1189;
inline constexpr int IDC_ORCHESTRA_ADD = 5;
inline constexpr int IDC_ORCHESTRA_REMOVE = 6;
inline constexpr int IDC_ORCHESTRA_CLEAR = 10;
inline constexpr int IDC_ORCHESTRA_CREATE = 15;
inline constexpr int IDC_ORCHESTRA_DRUM_KIT = 1031;
inline constexpr int IDC_ORCHESTRA_POSITION = 1030;

// "Composition"
inline constexpr int IDC_COMPOSITION_PATTERN_LABEL = 1253;
inline constexpr int IDC_COMPOSITION_PATTERN = 1252;
inline constexpr int IDC_COMPOSITION_PHRASE_LENGTH_LABEL = 1206;
inline constexpr int IDC_COMPOSITION_PHRASE_LENGTH = 1205;
inline constexpr int IDC_COMPOSITION_ROW_PLACES[] = {1075, 1074, 1098, 1073, 1033};

// "Performance"
inline constexpr int IDC_PERFORMANCE_ROW_PLACES[] = {1079, 1080, 1075, 1076, 1077, 1202, 1078};

// Parameter rows of both pages: 1000, 1001, ... in row order.
inline constexpr UINT IDC_MUSIC_FIRST_ROW = 1000;

void registerMusicDialogTemplates();
