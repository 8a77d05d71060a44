// The web request and preferences part of the engine export (luabind/IoExports.cpp).
#pragma once
#include "engine/io/WebRequest.h"
#include "luabind/Exporter.h"

namespace luabind {

void ExportIoClasses(Exporter& ex);
// The check every web request a script sends makes on the server's certificates, after the
// standard validation (the app's certificate handler installs it); none by default.
void setScriptCertificateCheck(engine::WebRequest::CertificateCheck check);

}  // namespace luabind
