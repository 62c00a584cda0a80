#pragma once

// Process-wide set-up of the network library. main calls initOnlineServices first, before
// any thread starts and before the usage log is built; shutdownOnlineServices last, after
// every CHttpSession is gone. False when the library could not be initialised.
bool initOnlineServices();
void shutdownOnlineServices();
