// The program's entry: the application object, and the windows of every
// library that is built registered with the application before its first
// window (a library whose registration header is not in the tree yet offers
// no windows).

#include "app/windowfactories.h"
#include "app/zelmorpc.h"

#if defined(ZELMORPC_HAS_PARAMETERS) && __has_include("parameters/parameterswindows.h")
#include "parameters/parameterswindows.h"
#define ZELMORPC_REGISTER_PARAMETERS 1
#endif
#if defined(ZELMORPC_HAS_CONTROLS) && __has_include("controls/controlswindows.h")
#include "controls/controlswindows.h"
#define ZELMORPC_REGISTER_CONTROLS 1
#endif
#if defined(ZELMORPC_HAS_SCOPE) && __has_include("scope/scopewindows.h")
#include "scope/scopewindows.h"
#define ZELMORPC_REGISTER_SCOPE 1
#endif
#if defined(ZELMORPC_HAS_STATUS) && __has_include("status/statuswindows.h")
#include "status/statuswindows.h"
#define ZELMORPC_REGISTER_STATUS 1
#endif
#if defined(ZELMORPC_HAS_FIRMWARE) && __has_include("firmware/firmwarewindows.h")
#include "firmware/firmwarewindows.h"
#define ZELMORPC_REGISTER_FIRMWARE 1
#endif
#if defined(ZELMORPC_HAS_COMMISSIONING) && __has_include("commissioning/commissioningwindows.h")
#include "commissioning/commissioningwindows.h"
#define ZELMORPC_REGISTER_COMMISSIONING 1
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

namespace {

void RegisterLibraries() {
  app::WindowFactories& factories = app::GetWindowFactories();
  (void)factories;
#ifdef ZELMORPC_REGISTER_PARAMETERS
  RegisterParametersWindows(factories);
#endif
#ifdef ZELMORPC_REGISTER_CONTROLS
  RegisterControlsWindows(factories);
#endif
#ifdef ZELMORPC_REGISTER_SCOPE
  RegisterScopeWindows(factories);
#endif
#ifdef ZELMORPC_REGISTER_STATUS
  RegisterStatusWindows(factories);
#endif
#ifdef ZELMORPC_REGISTER_FIRMWARE
  RegisterFirmwareWindows(factories);
#endif
#ifdef ZELMORPC_REGISTER_COMMISSIONING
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

const bool registered = (ZELMORpc::SetWindowRegistration(&RegisterLibraries), true);

}  // namespace

wxIMPLEMENT_APP(ZELMORpc);
