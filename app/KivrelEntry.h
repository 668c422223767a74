#pragma once

// What main does before it runs the application: the dispatcher's sink and the application
// object, in prog and anyH. Tests start the application through it exactly as main does.
void KivrelEntry();
