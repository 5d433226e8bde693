/*
 * Gives each slot record a logger tagged for the adapter.
 */
#include "PCISlotMRADataObject.h"

PCISlotMRADataObject::PCISlotMRADataObject(Logger& log) : _log(log) { _log.appendLogSource(":PCISlotMRA"); }

PCISlotMRADataObject::~PCISlotMRADataObject() {}
