#pragma once
// Everything a user of the reactive signal graph needs: the domain D, the handles, the functions that build
// a graph (CreateVar, CreateEventSource, CreateSignal, AddObserver), InputManager<D> for setting inputs in
// turns and transactions, and GraphLock for building or releasing a whole graph in one piece.
//
//   auto drive = react::CreateVar(0u);
//   auto tone = react::CreateVar(16u);
//   auto index = react::CreateSignal(drive, tone, [](unsigned int d, unsigned int t) { return d * 65 + t; });
//   auto levels = react::CreateEventSource();
//   react::ObserverHandle watch = react::AddObserver(levels, [](double v) { /* ... */ });
//   auto& inputs = react::InputManager<react::D>::Instance();
//   inputs.SubmitInput(drive, 5u);                                    // a turn of its own
//   inputs.RunTransaction([&] { inputs.SubmitInput(drive, 6u); inputs.SubmitInput(tone, 1u); }); // one turn
//
// Node functions run on the thread that starts the turn, under the graph lock: they must not set inputs
// (refused with std::logic_error) nor take a lock that is ever held while waiting for the graph lock.
#include "reactive/Create.h"
#include "reactive/Domain.h"
#include "reactive/DomainStaticInit.h"
#include "reactive/EventSourceHandle.h"
#include "reactive/GraphLock.h"
#include "reactive/InputManager.h"
#include "reactive/ObserverHandle.h"
#include "reactive/SignalHandle.h"
#include "reactive/ToposortEngine.h"
#include "reactive/VarHandle.h"
