#pragma once
// Rich presence: tells a locally running chat client what the player is doing. This platform has no
// such client, so starting and stopping only record the state; nothing is sent anywhere.

// Starts rich presence; a running one is shut down first.
void discord_rpc_start();
void discord_rpc_shutdown();
bool discord_rpc_is_running();
