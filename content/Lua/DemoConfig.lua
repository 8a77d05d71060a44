-- Knobs of the scripted demo round; tools that run the demo longer change them in their copy.
return {
    -- Visits of the lobby after the first round, each back into the theme for one spin.
    lobbyRoundTrips = 1,
}
