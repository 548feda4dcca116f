/*
 * Defines the brand texts, each from the shared domain, its key and a neutral default that applies
 * until a brand table replaces it.
 */
#include "app/startup/brand.h"

namespace app::brand {

#define BRAND wxT("Brand")
const qvx::ResText Name(BRAND, wxT("Name"), wxT("Inverter"));
const qvx::ResText Vendor(BRAND, wxT("Vendor"), wxT("inverter.example"));
const qvx::ResText VendorLong(BRAND, wxT("VendorLong"), wxT("Inverter Drives"));
const qvx::ResText Product(BRAND, wxT("Product"), wxT("frequency inverters"));
const qvx::ResText VendorUrl(BRAND, wxT("vendor url"), wxString());
#undef BRAND

}  // namespace app::brand
