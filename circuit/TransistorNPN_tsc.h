#pragma once
// The input buffer's NPN transistor as a device tag: its port currents come from the network stage, so no
// device equation is evaluated and the tag carries no values.

struct TransistorNPN_tsc {};
