// Lua exports of the online services: one function per class, each at the bottom of its .cpp.
#pragma once

namespace luabind { class Exporter; }

void ExportPlayFabHelper(luabind::Exporter& ex);
void ExportPlayFabCloudScriptHelper(luabind::Exporter& ex);
void ExportServerTimeHelper(luabind::Exporter& ex);
void ExportTimeUtility(luabind::Exporter& ex);
void ExportIPAddressHelper(luabind::Exporter& ex);
void ExportRandomUtility(luabind::Exporter& ex);
void ExportEnglishNameGenerator(luabind::Exporter& ex);
void ExportPlayFabRobotGen(luabind::Exporter& ex);
void ExportFaceBookSDKInit(luabind::Exporter& ex);
void ExportFaceBookCommonLogin(luabind::Exporter& ex);
void ExportGoogleLogin(luabind::Exporter& ex);
void ExportBackendClient(luabind::Exporter& ex);

void ExportOnline(luabind::Exporter& ex);
