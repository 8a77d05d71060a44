-- Cloud functions of the demo game, run by the local back-end: handlers.<Name>(args, context).

handlers.Hello = function(args, context)
    local name = (args and args.name) or "player"
    log.info("Hello called by " .. context.playerId)
    return { greeting = "Hello, " .. name .. "!", coins = 1000 }
end

handlers.Spin = function(args, context)
    local bet = (args and args.bet) or 1
    local reels = {}
    for i = 1, 3 do reels[i] = math.random(1, 9) end
    local win = (reels[1] == reels[2] and reels[2] == reels[3]) and bet * 50 or 0
    return { reels = reels, win = win }
end

handlers.Fail = function(args, context)
    error("the cloud function failed on purpose")
end
