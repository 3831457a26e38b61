#pragma once
// Everything a user of the reactive signal graph needs: the domain D, the handles, the functions that build
// a graph (CreateVar, CreateEventSource, CreateSignal, AddObserver), InputManager<D> for setting inputs in
// turns and transactions, and GraphLock for building or releasing a whole graph in one piece.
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
