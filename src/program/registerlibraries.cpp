// The windows of every library that is built, registered with the
// application before its first window. Which libraries are built comes from
// the build (ZELMORPC_HAS_<NAME> definitions), so a library that appears
// changes the compile command and no cached object of an older tree is reused.

#include "registerlibraries.h"

#include "app/startup/windowfactories.h"

#if defined(ZELMORPC_HAS_PARAMETERS)
#include "parameters/parameterswindows.h"
#endif
#if defined(ZELMORPC_HAS_CONTROLS)
#include "controls/controlswindows.h"
#endif
#if defined(ZELMORPC_HAS_SCOPE)
#include "scope/scopewindows.h"
#endif
#if defined(ZELMORPC_HAS_STATUS)
#include "status/statuswindows.h"
#endif
#if defined(ZELMORPC_HAS_FIRMWARE)
#include "firmware/firmwarewindows.h"
#endif
#if defined(ZELMORPC_HAS_COMMISSIONING)
#include "commissioning/commissioningwindows.h"
#endif
#if defined(ZELMORPC_HAS_QUENDAL_TRANSFERS)
#include "quendal/transfers/quendaltransfers.h"
#endif
#if defined(ZELMORPC_HAS_QUENDAL)
#include "quendal/quendalconnection.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalrequests.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendalparametertemplates.h"
#endif

namespace program {

void RegisterLibraries() {
  app::WindowFactories& factories = app::GetWindowFactories();
  (void)factories;
#ifdef ZELMORPC_HAS_PARAMETERS
  RegisterParametersWindows(factories);
#endif
#ifdef ZELMORPC_HAS_CONTROLS
  RegisterControlsWindows(factories);
#endif
#ifdef ZELMORPC_HAS_SCOPE
  RegisterScopeWindows(factories);
#endif
#ifdef ZELMORPC_HAS_STATUS
  RegisterStatusWindows(factories);
#endif
#ifdef ZELMORPC_HAS_FIRMWARE
  RegisterFirmwareWindows(factories);
#endif
#ifdef ZELMORPC_HAS_COMMISSIONING
  RegisterCommissioningWindows(factories);
#endif
#ifdef ZELMORPC_HAS_QUENDAL
  // The second family builds on the device link, not on the application:
  // its link registration and its port list are wired here.
  QuendalRegisterLink();
  QuendalRegisterDocuments();
  factories.registeredSecondFamilyPorts = [] { return Quendal::Connection::GetRegisteredPortNames(); };
  factories.secondFamilyBusAddresses = [](const wxString& port) {
    return Quendal::Connection::GetBusAddressesOfPort(port);
  };
  factories.secondFamilyDriverAvailable = [] { return Quendal::Connection::IsDriverAvailable(); };
  factories.secondFamilyFileVector = QuendalNewFileVector;
  factories.resetSecondFamilyTexts = [] {
    QuendalEParameterTemplates::ResetLoaded();
    QuendalParameterTemplates::ResetLoaded();
  };
#endif
#ifdef ZELMORPC_HAS_QUENDAL_TRANSFERS
  // The transfer dialogs' replies and requests of the second family.
  QuendalRegisterTransfers();
#endif
}

}  // namespace program
