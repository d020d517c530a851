#pragma once

// What every project of this application is read and built with, with a
// window or without one: the node content layer (a node's sockets follow its
// content's counts, legacy program text is migrated, a card's content view
// is made when the card is first shown) and the variables of the registered
// devices, which a project read from a file keeps.
void installProjectServices();

// The stores as a new project starts them (the fixed device set), before
// the first project is read; a file without devices keeps these.
void startProjectStores();
